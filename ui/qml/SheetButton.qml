import QtQuick
import QtQuick.Controls.Basic as Basic
import Lumino

// A button of the presented sheets, in the window's dark look: a panel with
// the accent border, or filled with the accent when highlighted.
Basic.Button {
    id: control

    font.family: Theme.uiFont
    font.pixelSize: 14
    font.bold: highlighted
    implicitHeight: 36
    hoverEnabled: true
    // Named here, not only by the control type, which names itself only
    // when a screen reader was already listening as it was made.
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.highlighted ? "white" : (control.flat ? Theme.accent : Theme.text)
        opacity: control.enabled ? 1 : 0.45
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: 8
        color: control.highlighted ? (control.down ? "#0a5fd0" : Theme.accent)
             : control.down ? "#22314d"
             : control.flat ? (control.hovered ? "#16213a" : "transparent")
             : (control.hovered ? "#16213a" : Theme.panel)
        border.color: Theme.accent
        border.width: control.flat ? 0 : 1
        opacity: control.enabled ? 1 : 0.6
    }
    // The same yellow ring as every other control.
    FocusFrame {
        shown: control.activeFocus && InputMode.keyboard
        radius: 10
    }
}
