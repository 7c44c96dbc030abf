// The two emoji palettes: a chosen segment appends its emoji to the end of
// the text field's text. The line gets it only with the Done key.

#include "mainscreen/ViewController.h"

#include <array>

namespace lumino {

namespace {

// One code point each, none followed by a variation selector.
constexpr std::array<char32_t, 9> kPaletteOne{U'\U0001F603', U'\U0001F618', U'\U0001F60D', U'\U0001F61C', U'\u2764',
                                              U'\U0001F49E', U'\U0001F48B', U'\U0001F63B', U'\U0001F339'};
constexpr std::array<char32_t, 9> kPaletteTwo{U'\U0001F384', U'\U0001F382', U'\U0001F381', U'\U0001F388', U'\U0001F514',
                                              U'\u26BD',     U'\U0001F3C8', U'\U0001F3C0', U'\u26BE'};

void appendEmoji(platform::TextField* field, const platform::SegmentedControl* palette,
                 const std::array<char32_t, 9>& emoji)
{
    const int segment = palette->selectedSegmentIndex();
    if (segment < 0 || segment >= int(emoji.size()))
        return;
    const char32_t codePoint = emoji[std::size_t(segment)];
    field->setText(field->text() + QString::fromUcs4(&codePoint, 1));
}

} // namespace

void ViewController::emoonesegmentChanged(QObject*)
{
    appendEmoji(TBDisplayed, emoone, kPaletteOne);
}

void ViewController::emotwosegmentChanged(QObject*)
{
    appendEmoji(TBDisplayed, emotwo, kPaletteTwo);
}

} // namespace lumino
