// The two emoji palettes: a chosen segment appends its emoji to the end of
// the text field's text. The line gets it only with the Done key.
//
// The emoji are the segments' titles in the interface description
// (MainScreen.json), and only there: the palette shows what it adds, and a
// palette changed in the description needs no change here.

#include "mainscreen/ViewController.h"

namespace lumino {

namespace {

void appendEmoji(platform::TextField* field, const platform::SegmentedControl* palette)
{
    const int segment = palette->selectedSegmentIndex();
    if (segment < 0 || segment >= palette->numberOfSegments())
        return;
    field->setText(field->text() + palette->titles().at(segment));
}

} // namespace

void ViewController::emoonesegmentChanged(QObject*)
{
    appendEmoji(TBDisplayed, emoone);
}

void ViewController::emotwosegmentChanged(QObject*)
{
    appendEmoji(TBDisplayed, emotwo);
}

} // namespace lumino
