import QtQuick
import QtQuick.Controls.Basic as Basic
import Lumino

// A button of an alert or a menu: its title, pressed by a click, or by
// Space or Enter once Tab has reached it; a screen reader hears the title.
Basic.AbstractButton {
    id: button
    required property string title
    // The alert's default button, the one Enter presses, drawn bold.
    property bool emphasized: false
    property color idleColor: "transparent"
    property int fontSize: 16
    property real cornerRadius: 0

    text: title
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    padding: 0
    Accessible.name: title
    Accessible.onPressAction: if (enabled) clicked()

    background: Rectangle {
        radius: button.cornerRadius
        color: button.pressed ? "#22314d" : button.idleColor
    }
    contentItem: Text {
        text: button.title
        color: Theme.accent
        font.family: Theme.uiFont
        font.pixelSize: button.fontSize
        font.bold: button.emphasized
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    FocusFrame {
        shown: button.activeFocus && InputMode.keyboard
        inset: 1
        radius: Math.max(4, button.cornerRadius)
    }
}
