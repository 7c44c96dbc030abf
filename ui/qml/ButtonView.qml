import QtQuick

// A button: its title or image; a click is a tap.
Item {
    id: button
    required property QtObject model
    readonly property bool primary: model.style === "primary"
    readonly property bool backdrop: model.style === "backdrop"

    Rectangle {
        anchors.fill: parent
        visible: !button.backdrop && button.model.image.length === 0
        radius: button.model.style === "round" ? width / 2 : 8
        color: button.primary ? (area.pressed ? "#0a5fd0" : Theme.accent)
                              : (area.pressed ? "#1a2a4a" : Theme.panel)
        border.color: Theme.accent
        border.width: button.primary ? 0 : 1
        opacity: button.model.enabled ? 1 : 0.6
    }
    Rectangle {
        anchors.fill: parent
        visible: button.backdrop
        color: button.model.backgroundColor
    }
    Image {
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height)
        height: width
        visible: button.model.image.length > 0
        source: Theme.url(button.model.image)
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
    Text {
        anchors.fill: parent
        visible: button.model.image.length === 0 && !button.backdrop
        text: button.model.title
        color: button.primary ? "white" : Theme.text
        font.family: Theme.uiFont
        font.pixelSize: button.primary ? 28 : Math.min(22, parent.height * 0.5)
        font.bold: button.primary
        font.letterSpacing: button.primary ? 4 : 0
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: button.model.enabled
        cursorShape: button.backdrop ? Qt.BlankCursor : Qt.PointingHandCursor
        onClicked: button.model.tap()
    }
}
