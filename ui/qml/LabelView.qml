import QtQuick
import Lumino

// A label: one line of text, left-aligned at the top of its frame; emoji
// keep their colours. A preview label moves smoothly between the model's
// ticks: each frame draws it where it is at that frame's time. A long
// left-aligned text with emoji shows only the part that can be seen (see
// TextWindow), drawn where the whole text has it.
Text {
    id: label
    required property QtObject model

    property bool cuttable: model.textAlignment === 0
    text: cuttable ? part.shownText : EmojiText.hasEmoji(model.text) ? EmojiText.richText(model.text) : model.text
    color: model.textColor
    font.family: model.fontFamily
    font.pixelSize: Math.max(1, model.fontSize)
    textFormat: (cuttable ? part.richText : EmojiText.hasEmoji(model.text)) ? Text.RichText : Text.PlainText
    wrapMode: Text.NoWrap
    horizontalAlignment: model.textAlignment === 1 ? Text.AlignHCenter
                       : model.textAlignment === 2 ? Text.AlignRight : Text.AlignLeft
    verticalAlignment: Text.AlignVCenter

    // The whole text, plain, whatever part of it is drawn.
    Accessible.role: Accessible.StaticText
    Accessible.name: model.accessibilityLabel.length > 0 ? model.accessibilityLabel : model.text

    transform: Translate { x: motion.offset + (label.cuttable ? part.offset : 0) }
    MotionFollower {
        id: motion
        active: label.model.style === "preview"
        modelX: label.model.x
    }
    TextWindow {
        id: part
        objectName: "textWindow"
        text: label.cuttable ? label.model.text : ""
        fontFamily: label.model.fontFamily
        fontSize: Math.max(1, label.model.fontSize)
        position: label.model.x
    }
}
