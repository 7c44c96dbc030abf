import QtQuick
import QtQuick.Controls.Basic as Basic

// A one-line entry of the presented sheets, in the window's dark look.
Basic.TextField {
    id: control
    // What a screen reader says for the entry (the label beside it).
    required property string accessibleName

    Accessible.name: accessibleName

    color: Theme.text
    placeholderTextColor: Theme.dimText
    selectionColor: Theme.accent
    selectedTextColor: "white"
    font.family: Theme.uiFont
    font.pixelSize: 14
    selectByMouse: true

    background: Rectangle {
        implicitHeight: 34
        radius: 6
        color: Theme.ground
        border.color: control.activeFocus ? Theme.accent : "#2a3a5c"
        border.width: 1
    }
}
