import QtQuick
import Lumino

// The "Remote" sheet: the pairing address as a QR code to scan and as text,
// and "New pairing". Modal: the keyboard stays on the sheet; Escape and
// Enter close it (New pairing ends every paired browser's access, so it is
// never the default).
ModalScope {
    id: sheet
    objectName: "pairingSheet"
    property QtObject controller: null

    onCancelled: if (controller) controller.close()
    onAccepted: if (controller) controller.close()

    Rectangle {
        anchors.fill: parent
        color: "#a0000000"
        MouseArea { anchors.fill: parent; onClicked: sheet.controller.close() }
    }

    Rectangle {
        id: card
        Accessible.role: Accessible.Dialog
        Accessible.name: "Remote"
        anchors.centerIn: parent
        width: Math.min(700, parent.width - 40)
        height: Math.min(parent.height - 24, Math.max(qr.height, column.implicitHeight) + 32)
        radius: 14
        color: "#1b2436"
        border.color: Theme.accent
        MouseArea { anchors.fill: parent }

        Rectangle {
            id: qr
            x: 16
            y: 16
            visible: sheet.controller && sheet.controller.serving
            width: visible ? Math.min(card.height - 32, 260, card.width * 0.45) : 0
            height: width
            color: "white"
            radius: 4
            Image {
                objectName: "pairingCode"
                Accessible.role: Accessible.Graphic
                Accessible.name: "QR code of the pairing address"
                anchors.fill: parent
                anchors.margins: 2
                fillMode: Image.PreserveAspectFit
                smooth: false
                source: sheet.controller ? sheet.controller.qrCode : ""
            }
        }

        Column {
            id: column
            x: qr.x + qr.width + (qr.visible ? 16 : 0)
            y: 16
            width: card.width - x - 16
            spacing: 10

            Text {
                text: "Remote"
                color: Theme.text
                font.family: Theme.uiFont
                font.pixelSize: 20
                font.bold: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                color: Theme.text
                font.family: Theme.uiFont
                font.pixelSize: 13
                text: sheet.controller && sheet.controller.serving
                      ? "Scan the code with a phone's camera, or open this address in its browser, to change the sign from there. The phone must be on the same network."
                      : ""
                visible: text.length > 0
            }
            TextEdit {
                objectName: "pairingAddress"
                width: parent.width
                visible: sheet.controller && sheet.controller.serving
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                color: "white"
                font.family: "DejaVu Sans Mono"
                font.pixelSize: 13
                text: sheet.controller ? sheet.controller.address : ""
                Accessible.role: Accessible.EditableText
                Accessible.name: "Pairing address"
                Accessible.description: text
            }
            Text {
                objectName: "pairingStatus"
                width: parent.width
                wrapMode: Text.Wrap
                color: Theme.dimText
                font.family: Theme.uiFont
                font.pixelSize: 13
                text: sheet.controller ? sheet.controller.status : ""
                visible: text.length > 0
            }
            Row {
                spacing: 10
                SheetButton {
                    objectName: "pairingNew"
                    visible: sheet.controller && sheet.controller.serving
                    text: "New pairing"
                    width: 150
                    Accessible.description: "Ends every paired browser's access"
                    onClicked: sheet.controller.newPairing()
                }
                SheetButton {
                    objectName: "pairingDone"
                    text: "Done"
                    highlighted: true
                    width: 110
                    focus: true
                    onClicked: sheet.controller.close()
                }
            }
        }
    }
}
