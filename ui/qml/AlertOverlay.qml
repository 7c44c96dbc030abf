import QtQuick

// Modal alerts and action sheets: the presenter's current one, drawn over
// everything; a button press answers it by index.
Item {
    id: overlay
    required property QtObject presenter
    readonly property QtObject current: presenter ? presenter.current : null
    // Read from the item itself, so both always describe the same one.
    readonly property bool sheet: current !== null && current.cancelButtonIndex !== undefined

    visible: current !== null
    z: 1000

    Rectangle {
        anchors.fill: parent
        color: "#a0000000"
        MouseArea { anchors.fill: parent }
    }

    // An alert: title, message and its buttons side by side.
    Rectangle {
        objectName: "alertBox"
        visible: overlay.current !== null && !overlay.sheet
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
                visible: overlay.current && !overlay.sheet && overlay.current.hasTitle && overlay.current.title.length > 0
                text: overlay.current && !overlay.sheet ? overlay.current.title : ""
                color: "white"
                font.family: Theme.uiFont
                font.pixelSize: 18
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: overlay.current && !overlay.sheet ? overlay.current.message : ""
                color: Theme.text
                font.family: Theme.uiFont
                font.pixelSize: 15
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Row {
                width: parent.width
                Repeater {
                    model: overlay.current && !overlay.sheet ? overlay.current.buttonTitles : []
                    delegate: Rectangle {
                        required property string modelData
                        required property int index
                        objectName: "alertButton" + index
                        width: alertColumn.width / Math.max(1, overlay.current.buttonTitles.length)
                        height: 40
                        color: alertArea.pressed ? "#22314d" : "transparent"
                        Text {
                            anchors.centerIn: parent
                            text: modelData
                            color: Theme.accent
                            font.family: Theme.uiFont
                            font.pixelSize: 16
                            font.bold: index === 0
                        }
                        MouseArea {
                            id: alertArea
                            anchors.fill: parent
                            onClicked: overlay.current.clickButton(index)
                        }
                    }
                }
            }
        }
    }

    // An action sheet: title, then its buttons one above the other.
    Rectangle {
        objectName: "actionSheet"
        visible: overlay.current !== null && overlay.sheet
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
                text: overlay.current && overlay.sheet ? overlay.current.title : ""
                color: Theme.dimText
                font.family: Theme.uiFont
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                height: 30
                verticalAlignment: Text.AlignVCenter
            }
            Repeater {
                model: overlay.current && overlay.sheet ? overlay.current.buttonTitles : []
                delegate: Rectangle {
                    required property string modelData
                    required property int index
                    objectName: "sheetButton" + index
                    width: sheetColumn.width
                    height: 42
                    radius: 8
                    color: sheetArea.pressed ? "#22314d" : "#111a2b"
                    Text {
                        anchors.centerIn: parent
                        text: modelData
                        color: Theme.accent
                        font.family: Theme.uiFont
                        font.pixelSize: 17
                        font.bold: index === overlay.current.cancelButtonIndex
                    }
                    MouseArea {
                        id: sheetArea
                        anchors.fill: parent
                        onClicked: overlay.current.clickButton(index)
                    }
                }
            }
        }
    }
}
