import QtQuick
import Lumino

// A label: one line of text, left-aligned at the top of its frame; emoji
// keep their colours. A preview label moves smoothly between the model's
// ticks: each frame draws it where it is at that frame's time.
Text {
    id: label
    required property QtObject model

    readonly property bool emoji: EmojiText.hasEmoji(model.text)
    text: emoji ? EmojiText.richText(model.text) : model.text
    color: model.textColor
    font.family: model.fontFamily
    font.pixelSize: Math.max(1, model.fontSize)
    textFormat: emoji ? Text.RichText : Text.PlainText
    wrapMode: Text.NoWrap
    horizontalAlignment: model.textAlignment === 1 ? Text.AlignHCenter
                       : model.textAlignment === 2 ? Text.AlignRight : Text.AlignLeft
    verticalAlignment: Text.AlignVCenter

    Accessible.role: Accessible.StaticText
    Accessible.name: model.accessibilityLabel.length > 0 ? model.accessibilityLabel : model.text

    transform: Translate { x: motion.offset }
    MotionFollower {
        id: motion
        active: label.model.style === "preview"
        modelX: label.model.x
    }
}
