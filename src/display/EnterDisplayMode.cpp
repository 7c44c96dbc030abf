// Entering display mode: the main screen fades away and one or two huge
// glowing labels scroll across the whole screen, optionally under an LED
// grid.

#include "DisplayMode.h"

#include "marquee/SignModel.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/Device.h"
#include "platform/FullScreen.h"
#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/controls/SegmentedControl.h"
#include "marquee/SignLine.h"
#include "settings/LineStyle.h"

namespace lumino {

namespace {

const QString& kDisplayFont = LineStyle::kFontFamily;

// The glow around a display label's text, in the text's colour.
void setGlow(platform::Label* label, const QColor& color)
{
    platform::Layer* layer = label->layer();
    layer->setShadowColor(color);
    layer->setShadowOffset(QPointF(0, 0));
    layer->setShadowRadius(22);
    layer->setShadowOpacity(0.9);
    layer->setMasksToBounds(false);
}

// Copies text and colour but no font or size: enter() sets the font afterwards and then fits the
// label, so the order there matters.
void takeLine(platform::Label* display, const platform::Label* preview)
{
    display->setText(preview->text());
    display->setTextColor(preview->textColor());
    setGlow(display, preview->textColor());
}

// Puts the label at the left edge and keeps its current width; only the vertical place and height
// are chosen here.
void setOrigin(platform::Label* label, double y, double height)
{
    label->setFrame(QRectF(0, y, label->frame().width(), height));
}

} // namespace

void DisplayMode::enter()
{
    const Outlets& o = outlets_;
    platform::Label* const preview1 = one_.previewLabel();
    platform::Label* const preview2 = two_.previewLabel();
    platform::Label* const display1 = one_.displayLabel();
    platform::Label* const display2 = two_.displayLabel();
    hooks_.setDirection();

    const bool line1 = preview1->text().length() > 0;
    const bool line2 = preview2->text().length() > 0;
    if (!line1 && !line2) {
        auto* alert = new platform::AlertView(QString(),
                                              QStringLiteral("Please type some text or select in the list to display"),
                                              nullptr, QStringLiteral("OK"), {});
        services_.alerts.show(alert);
        return;
    }

    // The sign covers the screen first, so the layout below sees its size
    // in the sign's points.
    if (services_.fullScreen)
        services_.fullScreen->enterFullScreen(*o.touchButton, [this] { outlets_.touchButton->tap(); });
    // On a screen of its own the sign leaves the main screen as it is and
    // usable, its previews running; DISPLAY there shows the lines anew.
    const bool aside = services_.fullScreen && !services_.fullScreen->coversMainScreen();

    if (!aside) {
        one_.stopPreview();
        two_.stopPreview();
        o.mininet->setHidden(true);
        preview1->setHidden(true);
        preview2->setHidden(true);
    }

    display1->setText(QString());
    display1->sizeToFit();
    display2->setText(QString());
    display2->sizeToFit();

    display1->setTextColor(preview1->textColor());
    setGlow(display1, preview1->textColor());
    display2->setTextColor(preview2->textColor());
    setGlow(display2, preview2->textColor());

    // The black backdrop of the sign fades in as the main screen fades out;
    // shown at once it would cut to black and hide the fade.
    o.touchButton->setAlpha(0);
    {
        platform::Animation fade(0.5, platform::AnimationCurve::EaseInOut);
        if (!aside)
            for (platform::View* v : fadedViews())
                fade.setAlpha(v, 0);
        fade.setAlpha(o.touchButton, 1);
        fade.commit();
    }

    if (!aside)
        o.view->endEditing(true);
    o.touchButton->setHidden(false);
    services_.model.setShowing(true);

    const double H = services_.device.signBounds().height();
    const bool wide = isWideScreen();
    if (line1 != line2) {
        if (!line2)
            takeLine(display1, preview1);
        if (!line1) {
            one_.setSpeed(two_.speed());
            takeLine(display1, preview2);
        }
        display1->setFont(kDisplayFont, 400);
        display2->setHidden(true);
        setOrigin(display1, -60, H);
        if (!wide) {
            setOrigin(display1, -50, H);
            display1->setFont(kDisplayFont, 350);
        }
    } else {
        display2->setHidden(false);
        display1->setFont(kDisplayFont, 180);
        display2->setFont(kDisplayFont, 180);
        display2->setText(preview2->text());
        display1->setText(preview1->text());
        setOrigin(display2, -10, H * 0.5);
        setOrigin(display1, H * 0.5 - 15, H * 0.5);
        if (!wide) {
            display1->setFont(kDisplayFont, 170);
            display2->setFont(kDisplayFont, 170);
            setOrigin(display2, -20, H * 0.5);
            setOrigin(display1, H * 0.5 - 20, H * 0.5);
        }
    }

    display1->sizeToFit();
    display2->sizeToFit();
    one_.placeDisplayAtStart();
    two_.placeDisplayAtStart();

    showGrid(o.matrix->selectedSegmentIndex(), o.net, o.roundnet);

    display1->setHidden(false);
    one_.startDisplayAfterDelay();
    if (line1 && line2)
        two_.startDisplayAfterDelay();

    hooks_.storeColors();
}

} // namespace lumino
