import QtQuick
import QtQuick.Controls.Basic as Basic
import Lumino

// A row of segments; a click selects one through the model. Tab enters the
// row at its selected segment (the first when none is), and the arrows move
// among the segments: a control that keeps its selection selects as it
// moves, a momentary one (the emoji palettes) only moves, and Space or Enter
// taps the segment the keyboard is on. A legend is text, not a control;
// the "captions" style is a legend drawn as a column, one caption beside
// each row it names.
Item {
    id: seg
    required property QtObject model
    required property string accessibleName
    readonly property bool captions: model.style === "captions"
    readonly property bool legend: model.style === "legend" || captions
    readonly property color fill: model.tintColor.a > 0 ? model.tintColor
                                : model.backgroundColor.a > 0 ? model.backgroundColor : Theme.accent
    readonly property color selectedTitle: model.selectedSegmentTintColor.a > 0 ? model.selectedSegmentTintColor : "white"
    readonly property int count: model.titles.length
    // The segment the keyboard is on: the one Tab enters.
    property int cursor: Math.max(0, model.selectedSegmentIndex)

    enabled: model.enabled

    Accessible.role: legend ? Accessible.StaticText : Accessible.Grouping
    Accessible.name: legend ? model.titles.join(", ") : accessibleName
    Accessible.description: model.accessibilityHint

    // A selection made from code (a restored setting) moves the cursor too.
    Connections {
        target: seg.model
        function onSelectionChanged() {
            if (seg.model.selectedSegmentIndex >= 0)
                seg.cursor = seg.model.selectedSegmentIndex
        }
    }

    function moveCursor(step) {
        const next = Math.max(0, Math.min(count - 1, cursor + step))
        if (next === cursor)
            return
        // The focus moves before the cursor: the focused segment cannot stop
        // taking Tab while it holds the focus.
        segments.itemAt(next).forceActiveFocus(Qt.TabFocusReason)
        cursor = next
        if (!model.momentary)
            model.userSelect(next)
    }

    function tapSegment(index) {
        cursor = index
        model.userSelect(index)
    }

    Grid {
        anchors.fill: parent
        columns: seg.captions ? 1 : Math.max(1, seg.count)
        Repeater {
            id: segments
            model: seg.model.titles
            delegate: Basic.AbstractButton {
                id: segment
                required property string modelData
                required property int index
                readonly property bool selected: seg.model.selectedSegmentIndex === index

                function mirrorModel() {
                    checked = Qt.binding(function() { return segment.selected })
                }

                width: seg.captions ? seg.width : seg.width / Math.max(1, seg.count)
                height: seg.captions ? seg.height / Math.max(1, seg.count) : seg.height
                padding: 0
                checkable: !seg.model.momentary
                checked: selected
                focusPolicy: !seg.legend && seg.cursor === index ? Qt.TabFocus : Qt.NoFocus
                hoverEnabled: true
                text: modelData

                Accessible.ignored: seg.legend
                Accessible.name: modelData

                onClicked: {
                    seg.cursor = index
                    seg.model.userSelect(index)
                    mirrorModel()
                }
                // A screen reader's press or toggle taps the segment.
                Accessible.onPressAction: if (!seg.legend && seg.enabled) seg.tapSegment(index)
                Accessible.onToggleAction: if (!seg.legend && seg.enabled) seg.tapSegment(index)
                Keys.onLeftPressed: seg.moveCursor(-1)
                Keys.onRightPressed: seg.moveCursor(1)
                Keys.onReturnPressed: seg.model.userSelect(index)
                Keys.onEnterPressed: seg.model.userSelect(index)
                Keys.onShortcutOverride: (event) => event.accepted = KeyRouting.pressesControl(event.key)

                HoverHandler { cursorShape: seg.legend ? Qt.ArrowCursor : Qt.PointingHandCursor }

                // The selected segment is the lit one: filled with the control's
                // tint, its title in the selected-segment tint. The others stay
                // dark, so the choice reads at a glance.
                background: Rectangle {
                    color: seg.legend ? "transparent"
                         : segment.selected ? seg.fill
                         : (segment.pressed ? "#1a2a4a" : Theme.panel)
                    border.color: seg.legend ? "transparent" : seg.fill
                    border.width: 1
                }
                contentItem: Text {
                    // Sized from the start, so the title is laid out once at its
                    // width (a colour emoji is decoded anew at every layout).
                    width: segment.availableWidth
                    height: segment.availableHeight
                    text: segment.modelData
                    color: seg.legend ? Theme.dimText : (segment.selected ? seg.selectedTitle : Theme.text)
                    font.bold: segment.selected
                    font.family: seg.model.style === "emoji" ? "Noto Color Emoji" : Theme.uiFont
                    font.pixelSize: seg.model.style === "emoji" ? Math.min(26, seg.height * 0.6) : Math.min(15, seg.height * 0.5)
                    horizontalAlignment: seg.captions || (seg.legend && seg.count === 1) ? Text.AlignLeft
                                                                         : Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                FocusFrame {
                    shown: segment.activeFocus && InputMode.keyboard
                    inset: 1
                    radius: 4
                }
            }
        }
    }
}
