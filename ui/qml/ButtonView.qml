import QtQuick
import QtQuick.Controls.Basic as Basic
import Lumino

// A button: its title or image. A click, Space or Enter is a tap. It is
// reached with Tab (a click does not take the focus, so typing in the text
// field goes on), and a screen reader hears `accessibleName`. A button that
// shows something other than its name (a glyph, an image) tells the name in
// a tooltip.
Basic.AbstractButton {
    id: button
    required property QtObject model
    required property string accessibleName
    readonly property bool primary: model.style === "primary"
    readonly property bool backdrop: model.style === "backdrop"
    readonly property string toolTipText: !backdrop && accessibleName !== model.title ? accessibleName : ""

    enabled: model.enabled
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    padding: 0

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.description: model.accessibilityHint

    onClicked: model.tap()
    // A screen reader's press is a tap too.
    Accessible.onPressAction: if (enabled) model.tap()
    Keys.onReturnPressed: model.tap()
    Keys.onEnterPressed: model.tap()
    // Enter and Space belong to the focused button, not to a shortcut.
    Keys.onShortcutOverride: (event) => event.accepted = KeyRouting.pressesControl(event.key)

    HoverHandler {
        cursorShape: button.backdrop ? Qt.BlankCursor : Qt.PointingHandCursor
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            visible: !button.backdrop && button.model.image.length === 0
            radius: button.model.style === "round" ? width / 2 : 8
            color: button.primary ? (button.pressed ? "#0a5fd0" : Theme.accent)
                                  : (button.pressed ? "#1a2a4a" : Theme.panel)
            border.color: Theme.accent
            border.width: button.primary ? 0 : 1
            opacity: button.model.enabled ? 1 : 0.6
        }
        Rectangle {
            anchors.fill: parent
            visible: button.backdrop
            color: button.model.backgroundColor
        }
    }

    contentItem: Item {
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
    }

    FocusFrame {
        shown: button.activeFocus && InputMode.keyboard && !button.backdrop
        radius: button.model.style === "round" ? width / 2 : 10
    }

    Basic.ToolTip {
        objectName: "toolTip"
        text: button.toolTipText
        visible: (button.hovered || button.visualFocus) && text.length > 0
    }
}
