import QtQuick

// A row of segments; a click selects one through the model.
Row {
    id: seg
    required property QtObject model
    readonly property bool legend: model.style === "legend"

    Repeater {
        model: seg.model.titles
        delegate: Rectangle {
            required property string modelData
            required property int index
            readonly property bool selected: seg.model.selectedSegmentIndex === index
            width: seg.width / Math.max(1, seg.model.titles.length)
            height: seg.height
            color: seg.legend ? "transparent"
                 : selected ? seg.model.selectedSegmentTintColor
                 : (area.pressed ? "#1a2a4a" : seg.model.backgroundColor.a > 0 ? seg.model.backgroundColor : Theme.panel)
            border.color: seg.legend ? "transparent" : seg.model.tintColor
            border.width: 1
            Text {
                anchors.fill: parent
                text: modelData
                color: seg.legend ? Theme.dimText : (parent.selected ? Theme.accent : Theme.text)
                font.family: seg.model.style === "emoji" ? "Noto Color Emoji" : Theme.uiFont
                font.pixelSize: seg.model.style === "emoji" ? Math.min(26, seg.height * 0.6) : Math.min(15, seg.height * 0.5)
                horizontalAlignment: seg.legend && seg.model.titles.length === 1 ? Text.AlignLeft : Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            MouseArea {
                id: area
                anchors.fill: parent
                enabled: seg.model.enabled
                cursorShape: Qt.PointingHandCursor
                onClicked: seg.model.userSelect(index)
            }
        }
    }
}
