import QtQuick
import QtQuick.Controls.Basic as Basic
import Lumino

// The mail composer: recipients, subject, body and the attachment, with
// Cancel and Send. Values live in the composer; edits are written back.
// Modal: the keyboard stays on the sheet; Enter sends (except in the body,
// where it starts a new line), Escape cancels.
ModalScope {
    id: sheet
    objectName: "mailComposer"
    property QtObject controller: null

    onAccepted: if (controller && !controller.busy) controller.send()
    onCancelled: if (controller && !controller.busy) controller.cancel()

    Rectangle {
        anchors.fill: parent
        color: "#c0000000"
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        id: card
        Accessible.role: Accessible.Dialog
        Accessible.name: "New mail"
        anchors.centerIn: parent
        width: Math.min(640, parent.width - 40)
        height: Math.min(380, parent.height - 24)
        radius: 14
        color: "#1b2436"
        border.color: Theme.accent

        Item {
            id: bar
            width: parent.width
            height: 46
            SheetButton {
                objectName: "composerCancel"
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: "Cancel"
                flat: true
                enabled: sheet.controller && !sheet.controller.busy
                onClicked: sheet.controller.cancel()
            }
            Text {
                anchors.centerIn: parent
                text: sheet.controller && sheet.controller.busy ? "Handing over to your mail app\u2026" : "New Message"
                font.family: Theme.uiFont
                font.pixelSize: 16
                font.bold: true
                color: "white"
            }
            SheetButton {
                objectName: "composerSend"
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: "Send"
                highlighted: true
                enabled: sheet.controller && !sheet.controller.busy
                onClicked: sheet.controller.send()
            }
        }

        Column {
            x: 16
            y: bar.height
            width: card.width - 32
            spacing: 6

            Row {
                width: parent.width
                spacing: 8
                Text { text: "To:"; width: 64; color: Theme.dimText; font.family: Theme.uiFont; font.pixelSize: 14; anchors.verticalCenter: parent.verticalCenter }
                SheetTextField {
                    objectName: "composerTo"
                    accessibleName: "To"
                    width: parent.width - 72
                    text: sheet.controller ? sheet.controller.recipients : ""
                    placeholderText: "Recipients, separated by commas"
                    onEditingFinished: if (sheet.controller) sheet.controller.userEditRecipients(text)
                }
            }
            Row {
                width: parent.width
                spacing: 8
                Text { text: "Subject:"; width: 64; color: Theme.dimText; font.family: Theme.uiFont; font.pixelSize: 14; anchors.verticalCenter: parent.verticalCenter }
                SheetTextField {
                    objectName: "composerSubject"
                    accessibleName: "Subject"
                    width: parent.width - 72
                    text: sheet.controller ? sheet.controller.subject : ""
                    onEditingFinished: if (sheet.controller) sheet.controller.userEditSubject(text)
                }
            }
            Row {
                width: parent.width
                height: card.height - bar.height - 110
                spacing: 12
                Basic.ScrollView {
                    width: parent.width - attachment.width - 12
                    height: parent.height
                    Basic.TextArea {
                        objectName: "composerBody"
                        Accessible.name: "Message"
                        color: Theme.text
                        selectionColor: Theme.accent
                        selectedTextColor: "white"
                        font.family: Theme.uiFont
                        font.pixelSize: 14
                        selectByMouse: true
                        background: Rectangle {
                            radius: 6
                            color: Theme.ground
                            border.color: parent.activeFocus ? Theme.accent : "#2a3a5c"
                        }
                        text: sheet.controller ? sheet.controller.body : ""
                        wrapMode: TextEdit.Wrap
                        onEditingFinished: if (sheet.controller) sheet.controller.userEditBody(text)
                    }
                }
                Column {
                    id: attachment
                    width: 170
                    spacing: 4
                    visible: sheet.controller && sheet.controller.attachmentNames.length > 0
                    Rectangle {
                        width: parent.width
                        height: 100
                        color: "#000000"
                        radius: 6
                        Image {
                            objectName: "composerAttachmentPreview"
                            Accessible.role: Accessible.Graphic
                            Accessible.name: "The attached picture"
                            anchors.fill: parent
                            anchors.margins: 4
                            fillMode: Image.PreserveAspectFit
                            source: sheet.controller ? sheet.controller.attachmentPreview : ""
                        }
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: sheet.controller ? sheet.controller.attachmentNames.join(", ") : ""
                        color: Theme.dimText
                        font.family: Theme.uiFont
                        font.pixelSize: 13
                    }
                }
            }
        }
    }
}
