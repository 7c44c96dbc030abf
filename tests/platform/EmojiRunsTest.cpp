/*
 * Compares the emoji ranges found in short texts, and the markup built from such texts, with
 * expected values written out by hand.
 */
#include "platform/TextMeasure.h"

#include <gtest/gtest.h>

using Runs = QList<QPair<int, int>>;

TEST(EmojiRuns, FindTheEmojiSequencesAndOnlyThem)
{
    const struct {
        const char* text;
        // Start and length in UTF-16 units, not in visible characters: the family is three
        // surrogate pairs and two joiners, 3 * 2 + 2 = 8.
        Runs runs;
    } cases[] = {
        {"Hi", {}},
        {"Hi 😃", {{3, 2}}},
        {"I ❤️ Lumino", {{2, 2}}},                 // heart with variation selector 16
        {"⚾️ Let's Go Yankees ☝️", {{0, 2}, {20, 2}}},
        {"👍🏽 ok", {{0, 4}}},                       // skin tone joins the hand
        {"👨‍👩‍👧", {{0, 8}}},                           // joined family
        {"© ® ™ 2026", {}},                          // letters, not emoji
        {"#️⃣ 1", {{0, 3}}},                         // keycap
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::emojiRuns(QString::fromUtf8(c.text)), c.runs) << c.text;
}

TEST(EmojiRuns, RichTextEscapesTheTextAndMarksTheEmoji)
{
    EXPECT_EQ(platform::richTextWithColourEmoji(QStringLiteral("<b>&")), QStringLiteral("&lt;b&gt;&amp;"));
    // The space before the emoji is expected as &nbsp; and only the emoji goes inside the span
    // that names the font.
    EXPECT_EQ(platform::richTextWithColourEmoji(QString::fromUtf8("a 😃")),
              QString::fromUtf8("a&nbsp;<span style=\"font-family:'Noto Color Emoji'\">😃</span>"));
}
