import QtQuick
import QtQuick.Controls.Basic as Basic
import Lumino

// A slider bound one way to its model; the user's moves go back as actions.
// A drag, or the arrow keys once Tab has reached it (a fortieth of the
// range a press), move it.
Basic.Slider {
    id: slider
    required property QtObject model
    required property string accessibleName

    from: model.minimumValue
    to: model.maximumValue
    value: model.value
    live: model.continuous
    stepSize: (to - from) / 40
    enabled: model.enabled
    // Every change that does not come from the model is the user's: a drag,
    // a key, or a screen reader, whose Value interface writes `value` itself
    // (and reads the range as `minimumValue` and `maximumValue`).
    onValueChanged: if (value !== model.value) model.userSetValue(value)
    readonly property real minimumValue: from
    readonly property real maximumValue: to

    Accessible.name: accessibleName
    Accessible.onIncreaseAction: if (enabled) increase()
    // Home and End go to the ends. A value set here is the user's; the
    // slider then follows the model again.
    Keys.onPressed: (event) => {
        if (event.modifiers !== Qt.NoModifier || (event.key !== Qt.Key_Home && event.key !== Qt.Key_End))
            return
        value = event.key === Qt.Key_Home ? from : to
        value = Qt.binding(function() { return slider.model.value })
        event.accepted = true
    }
    Accessible.onDecreaseAction: if (enabled) decrease()
    Accessible.description: model.accessibilityHint

    FocusFrame {
        shown: slider.activeFocus && InputMode.keyboard
        inset: 0
    }

    background: Rectangle {
        x: slider.leftPadding
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: slider.availableWidth
        height: 6
        radius: 3
        color: slider.model.maximumTrackTintColor
        gradient: slider.model.style === "hue" ? hueGradient : null
        Gradient {
            id: hueGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Qt.hsva(0, 1, 1, 1) }
            GradientStop { position: 0.17; color: Qt.hsva(0.17, 1, 1, 1) }
            GradientStop { position: 0.33; color: Qt.hsva(0.33, 1, 1, 1) }
            GradientStop { position: 0.5; color: Qt.hsva(0.5, 1, 1, 1) }
            GradientStop { position: 0.67; color: Qt.hsva(0.67, 1, 1, 1) }
            GradientStop { position: 0.83; color: Qt.hsva(0.83, 1, 1, 1) }
            GradientStop { position: 1.0; color: Qt.hsva(1, 1, 1, 1) }
        }
        Rectangle {
            visible: slider.model.style !== "hue"
            width: slider.visualPosition * parent.width
            height: parent.height
            radius: 3
            color: slider.model.minimumTrackTintColor
        }
    }

    handle: Item {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: 28
        height: 28
        Rectangle {
            anchors.centerIn: parent
            width: 20
            height: 20
            radius: 10
            color: slider.model.thumbTintColor
        }
        Image {
            anchors.fill: parent
            source: Theme.url(slider.model.thumbImage)
            visible: source.toString().length > 0
            smooth: true
        }
    }
}
