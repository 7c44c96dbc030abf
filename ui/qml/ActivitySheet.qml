import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Lumino

// The activity sheet: the picture, and what can be done with it.
// Modal: the keyboard stays on the sheet; Escape closes it, and Enter presses
// the focused button (the three ways to share weigh the same, so none is the
// default).
ModalScope {
    id: sheet
    objectName: "activitySheet"
    property QtObject controller: null

    onCancelled: if (controller) controller.close()

    // Opens the save dialog, or says why it cannot be shown.
    function saveAsFile() {
        const problem = QuickDialogs.fileDialogProblem()
        if (problem.length > 0) {
            controller.saveUnavailable(problem)
        } else {
            saveDialog.currentFolder = QuickDialogs.saveFolder()
            saveDialog.open()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#a0000000"
        MouseArea { anchors.fill: parent; onClicked: sheet.controller.close() }
    }

    Rectangle {
        id: card
        Accessible.role: Accessible.Dialog
        Accessible.name: "Share the picture"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        width: Math.min(520, parent.width - 40)
        height: Math.min(parent.height - 24, column.implicitHeight + 28)
        radius: 14
        color: "#1b2436"
        border.color: Theme.accent
        MouseArea { anchors.fill: parent }

        Column {
            id: column
            x: 16
            y: 14
            width: card.width - 32
            spacing: 10

            Rectangle {
                width: parent.width
                height: 110
                color: "#000000"
                radius: 8
                Image {
                    objectName: "activityPreview"
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "The message as a picture"
                    anchors.fill: parent
                    anchors.margins: 6
                    fillMode: Image.PreserveAspectFit
                    source: sheet.controller ? sheet.controller.preview : ""
                }
            }
            Row {
                spacing: 10
                anchors.horizontalCenter: parent.horizontalCenter
                Repeater {
                    model: [
                        {name: "activitySave", title: "Save as File\u2026"},
                        {name: "activityCopy", title: "Copy"},
                        {name: "activityOpen", title: "Open in Viewer"}
                    ]
                    delegate: SheetButton {
                        required property var modelData
                        objectName: modelData.name
                        text: modelData.title
                        width: (card.width - 52) / 3
                        onClicked: {
                            if (modelData.name === "activitySave")
                                sheet.saveAsFile()
                            else if (modelData.name === "activityCopy")
                                sheet.controller.copyToClipboard()
                            else
                                sheet.controller.openWithDefaultViewer()
                        }
                    }
                }
            }
            Text {
                objectName: "activityStatus"
                width: parent.width
                // Room for a reason of a few lines, such as why saving cannot start.
                height: Math.max(20, implicitHeight)
                text: sheet.controller ? sheet.controller.status : ""
                color: Theme.text
                font.family: Theme.uiFont
                font.pixelSize: 13
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
            }
            SheetButton {
                objectName: "activityClose"
                width: parent.width
                text: "Close"
                onClicked: sheet.controller.close()
            }
        }
    }

    FileDialog {
        id: saveDialog
        title: "Save the picture"
        fileMode: FileDialog.SaveFile
        nameFilters: ["JPEG pictures (*.jpg *.jpeg)"]
        defaultSuffix: "jpg"
        acceptLabel: "Save"
        objectName: "saveDialog"
        onAccepted: sheet.controller.saveToUrl(selectedFile)
    }
    FileDialogKeys {
        window: sheet.Window.window
        open: saveDialog.visible
        acceptLabel: saveDialog.acceptLabel
    }
}
