import QtQuick

// The keyboard focus ring: drawn around its control while the control has
// focus that came from the keyboard (Tab, arrows), never after a click.
Rectangle {
    required property bool shown
    property real inset: -3

    anchors.fill: parent
    anchors.margins: inset
    visible: shown
    color: "transparent"
    radius: 6
    border.width: 2
    border.color: Theme.focus
    z: 100

    // A dark inner line keeps the ring visible on light fields and on the accent.
    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        color: "transparent"
        radius: parent.radius - 2
        border.width: 1
        border.color: "#000000"
    }
}
