// Starting straight in the sign: the texts of the start options go into
// their lines through the same steps as typing them and pressing Done, and
// display mode is entered as the display button would.

#include "mainscreen/ViewController.h"

namespace lumino {

void ViewController::startInDisplayMode(const std::optional<QString>& line1, const std::optional<QString>& line2)
{
    const auto enter = [this](bool first, const QString& text) {
        if (first)
            l1Pressed(this);
        else
            l2Pressed(this);
        TBDisplayed->setText(text);
        textFieldShouldReturn(TBDisplayed);

        // Where the Done steps left the preview empty, give it the text,
        // the line's colour and speed here, so the option always works.
        platform::Label* preview = first ? subScrollingLabel : subScrollingLabel2;
        if (!preview->text().isEmpty() || text.isEmpty())
            return;
        platform::Slider* colour = first ? sliderColorText : sliderColorText2;
        preview->setTextColor(QColor::fromHsvF(colour->value() / 359.0f, 1, 1, 1));
        float& lineSpeed = first ? speed : speed2;
        if (lineSpeed <= 0)
            lineSpeed = (first ? textSpeed : textSpeed2)->value();
        if (first)
            stopSubscrolling();
        else
            stopSubscrolling2();
        preview->setText(text);
        preview->sizeToFit();
        if (first) {
            resetSubscrollPosition();
            startSubscrolling();
        } else {
            resetSubscrollPosition2();
            startSubscrolling2();
        }
    };
    if (line2)
        enter(false, *line2);
    if (line1)
        enter(true, *line1);
    displayButton(this);
}

} // namespace lumino
