import QtQuick
import QtQuick.Controls.Basic as Basic
import Lumino

// An on/off switch. A click, Space or Enter toggles it through the model;
// the screen and the screen reader show the model's state.
Basic.Switch {
    id: sw
    required property QtObject model
    required property string accessibleName

    // The model decides: after the user's toggle the switch shows the
    // model's state again, whatever the toggle did to the control.
    function mirrorModel() {
        checked = Qt.binding(function() { return sw.model.on })
    }

    checked: model.on
    enabled: model.enabled
    focusPolicy: Qt.TabFocus
    padding: 0
    spacing: 0

    Accessible.name: accessibleName
    Accessible.description: model.accessibilityHint

    onToggled: {
        model.userToggle()
        mirrorModel()
    }
    // A screen reader's toggle or press is the user's toggle.
    Accessible.onToggleAction: if (enabled) model.userToggle()
    Accessible.onPressAction: if (enabled) model.userToggle()
    Keys.onReturnPressed: model.userToggle()
    Keys.onEnterPressed: model.userToggle()
    Keys.onShortcutOverride: (event) => event.accepted = KeyRouting.pressesControl(event.key)

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: Item {}
    indicator: Rectangle {
        width: sw.width
        height: sw.height
        radius: height / 2
        color: sw.model.on ? sw.model.tintColor : "#2a3550"
        border.color: sw.model.tintColor
        border.width: 1
        Behavior on color { ColorAnimation { duration: sw.model.animated ? 150 : 0 } }
        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: sw.model.on ? parent.width - width - 2 : 2
            // Every switch draws the same knob: a tint on one knob only would
            // make two neighbouring switches look like different kinds.
            color: "#f4f6fb"
            border.color: "#5a6a8a"
            border.width: 1
            Behavior on x { NumberAnimation { duration: sw.model.animated ? 150 : 0 } }
        }
    }

    FocusFrame {
        shown: sw.activeFocus && InputMode.keyboard
        radius: height / 2
    }
}
