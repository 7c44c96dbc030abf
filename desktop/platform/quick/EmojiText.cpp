/*
 * Lets QML reach the emoji functions of TextMeasure.h; both methods only pass the text on.
 */
#include "EmojiText.h"

#include "platform/TextMeasure.h"

namespace platform {

QString EmojiText::richText(const QString& text) const
{
    return richTextWithColourEmoji(text);
}

bool EmojiText::hasEmoji(const QString& text) const
{
    return !emojiRuns(text).isEmpty();
}

} // namespace platform
