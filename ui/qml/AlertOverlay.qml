import QtQuick
import Lumino

// Modal alerts and action sheets: the presenter's current one, drawn over
// everything; a button press answers it by index. The keyboard stays here
// while one is up: Enter presses the default button (an alert's action; a
// menu has none), Escape the cancel button.
ModalScope {
    id: overlay
    objectName: "alertOverlay"
    required property QtObject presenter
    readonly property QtObject current: presenter ? presenter.current : null
    // Read from the item itself, so both always describe the same one.
    readonly property bool sheet: current !== null && current.cancelButtonIndex !== undefined
    // The current one as an alert or as a menu, each told from the item
    // alone: a binding that also read `sheet` could see it not yet updated.
    readonly property QtObject alert: current !== null && current.cancelButtonIndex === undefined ? current : null
    readonly property QtObject menu: current !== null && current.cancelButtonIndex !== undefined ? current : null

    visible: current !== null
    // Opened from the keyboard: an alert starts on the button Enter presses
    // (or its only one); a menu has no default and starts on nothing.
    focusOnOpen: alert !== null
    initialFocus: alert ? "alertButton" + Math.max(0, alert.defaultButtonIndex) : ""
    z: 1000

    onAccepted: if (current && current.defaultButtonIndex >= 0) current.clickButton(current.defaultButtonIndex)
    onCancelled: if (current) current.clickButton(sheet ? current.cancelButtonIndex : 0)

    Rectangle {
        anchors.fill: parent
        color: "#a0000000"
        MouseArea { anchors.fill: parent }
    }

    // An alert: title, message and its buttons side by side.
    Rectangle {
        objectName: "alertBox"
        visible: overlay.current !== null && !overlay.sheet
        Accessible.role: Accessible.AlertMessage
        Accessible.name: overlay.alert ? (overlay.alert.title.length > 0 ? overlay.alert.title : overlay.alert.message) : ""
        Accessible.description: overlay.alert ? overlay.alert.message : ""
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 40)
        height: alertColumn.implicitHeight + 24
        radius: 14
        color: "#1b2436"
        border.color: Theme.accent
        Column {
            id: alertColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10
            Text {
                width: parent.width
                visible: overlay.alert !== null && overlay.alert.hasTitle && overlay.alert.title.length > 0
                text: overlay.alert ? overlay.alert.title : ""
                color: "white"
                font.family: Theme.uiFont
                font.pixelSize: 18
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: overlay.alert ? overlay.alert.message : ""
                color: Theme.text
                font.family: Theme.uiFont
                font.pixelSize: 15
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Row {
                width: parent.width
                Repeater {
                    model: overlay.alert ? overlay.alert.buttonTitles : []
                    delegate: DialogButton {
                        required property string modelData
                        required property int index
                        objectName: "alertButton" + index
                        title: modelData
                        width: alertColumn.width / Math.max(1, overlay.alert ? overlay.alert.buttonTitles.length : 1)
                        height: 40
                        emphasized: overlay.alert !== null && index === overlay.alert.defaultButtonIndex
                        onClicked: if (overlay.current) overlay.current.clickButton(index)
                    }
                }
            }
        }
    }

    // An action sheet: title, then its buttons one above the other.
    Rectangle {
        objectName: "actionSheet"
        visible: overlay.current !== null && overlay.sheet
        Accessible.role: Accessible.Dialog
        Accessible.name: overlay.menu ? overlay.menu.title : ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        width: Math.min(420, parent.width - 40)
        height: sheetColumn.implicitHeight + 16
        radius: 14
        color: "#1b2436"
        border.color: Theme.accent
        Column {
            id: sheetColumn
            x: 8
            y: 8
            width: parent.width - 16
            spacing: 4
            Text {
                width: parent.width
                text: overlay.menu ? overlay.menu.title : ""
                color: Theme.dimText
                font.family: Theme.uiFont
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                height: 30
                verticalAlignment: Text.AlignVCenter
            }
            Repeater {
                model: overlay.menu ? overlay.menu.buttonTitles : []
                delegate: DialogButton {
                    required property string modelData
                    required property int index
                    objectName: "sheetButton" + index
                    title: modelData
                    width: sheetColumn.width
                    height: 42
                    cornerRadius: 8
                    idleColor: "#111a2b"
                    fontSize: 17
                    // A menu has no default: Enter picks nothing, so no entry is drawn bold.
                    onClicked: if (overlay.current) overlay.current.clickButton(index)
                }
            }
        }
    }
}
