import QtQuick
import Lumino

// A label: one line of text, left-aligned at the top of its frame; emoji
// keep their colours.
Text {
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
}
