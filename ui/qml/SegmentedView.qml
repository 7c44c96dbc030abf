import QtQuick

// A row of segments; a click selects one through the model. The "captions"
// style is a legend drawn as a column, one caption beside each row it names.
Grid {
    id: seg
    required property QtObject model
    readonly property bool captions: model.style === "captions"
    readonly property bool legend: model.style === "legend" || captions
    readonly property int count: Math.max(1, model.titles.length)
    columns: captions ? 1 : count
    readonly property color fill: model.tintColor.a > 0 ? model.tintColor
                                : model.backgroundColor.a > 0 ? model.backgroundColor : Theme.accent
    readonly property color selectedTitle: model.selectedSegmentTintColor.a > 0 ? model.selectedSegmentTintColor : "white"

    Repeater {
        model: seg.model.titles
        delegate: Rectangle {
            required property string modelData
            required property int index
            readonly property bool selected: seg.model.selectedSegmentIndex === index
            width: seg.captions ? seg.width : seg.width / seg.count
            height: seg.captions ? seg.height / seg.count : seg.height
            // The selected segment is the lit one: filled with the control's
            // tint, its title in the selected-segment tint. The others stay
            // dark, so the choice reads at a glance.
            color: seg.legend ? "transparent"
                 : selected ? seg.fill
                 : (area.pressed ? "#1a2a4a" : Theme.panel)
            border.color: seg.legend ? "transparent" : seg.fill
            border.width: 1
            Text {
                anchors.fill: parent
                text: modelData
                color: seg.legend ? Theme.dimText : (parent.selected ? seg.selectedTitle : Theme.text)
                font.bold: parent.selected
                font.family: seg.model.style === "emoji" ? "Noto Color Emoji" : Theme.uiFont
                font.pixelSize: seg.model.style === "emoji" ? Math.min(26, seg.height * 0.6) : Math.min(15, seg.height * 0.5)
                horizontalAlignment: seg.captions || (seg.legend && seg.model.titles.length === 1) ? Text.AlignLeft
                                                                                 : Text.AlignHCenter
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
