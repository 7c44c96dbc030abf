// Entering display mode: the main screen fades away and one or two huge
// glowing labels scroll across the whole screen, optionally under an LED
// grid.

#include "mainscreen/ViewController.h"
#include "platform/Animation.h"
#include "platform/Device.h"
#include "platform/FullScreen.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsKeys.h"

namespace lumino {

namespace {

const QString kDisplayFont = QStringLiteral("Verdana");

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

void takeLine(platform::Label* display, const platform::Label* preview)
{
    display->setText(preview->text());
    display->setTextColor(preview->textColor());
    setGlow(display, preview->textColor());
}

void setOrigin(platform::Label* label, double y, double height)
{
    label->setFrame(QRectF(0, y, label->frame().width(), height));
}

} // namespace

bool ViewController::isWideScreen() const
{
    const QSizeF b = platform_.device.screenBounds();
    return b.width() / b.height() >= 2.0 && deviceKind != platform::DeviceKind::Pad;
}

QList<platform::View*> ViewController::displayFadedViews() const
{
    return {vibratelabel, looplabel, l1Button, l2Button, logolabel, logorlabel, groupView, loop,
            vibrate, TBDisplayed, displayButton_, gbi, buttonSMS, tableView, infoButton};
}

void ViewController::displayButton(QObject*)
{
    setDirection();

    const bool line1 = subScrollingLabel->text().length() > 0;
    const bool line2 = subScrollingLabel2->text().length() > 0;
    if (!line1 && !line2) {
        auto* alert = new platform::AlertView(QString(),
                                              QStringLiteral("Please type some text or select in the list to display"),
                                              nullptr, QStringLiteral("OK"), {});
        platform_.alerts.show(alert);
        return;
    }

    // The window covers the screen first, so the layout below sees its size.
    if (platform_.fullScreen)
        platform_.fullScreen->enterFullScreen([this] { touchButton_->tap(); });

    stopSubscrolling();
    stopSubscrolling2();
    mininet->setHidden(true);
    subScrollingLabel->setHidden(true);
    subScrollingLabel2->setHidden(true);

    scrollingLabel->setText(QString());
    scrollingLabel->sizeToFit();
    scrollingLabel2->setText(QString());
    scrollingLabel2->sizeToFit();

    scrollingLabel->setTextColor(subScrollingLabel->textColor());
    setGlow(scrollingLabel, subScrollingLabel->textColor());
    scrollingLabel2->setTextColor(subScrollingLabel2->textColor());
    setGlow(scrollingLabel2, subScrollingLabel2->textColor());

    // The black backdrop of the sign fades in as the main screen fades out;
    // shown at once it would cut to black and hide the fade.
    touchButton_->setAlpha(0);
    {
        platform::Animation fade(0.5, platform::AnimationCurve::EaseInOut);
        for (platform::View* v : displayFadedViews())
            fade.setAlpha(v, 0);
        fade.setAlpha(touchButton_, 1);
        fade.commit();
    }

    view->endEditing(true);
    touchButton_->setHidden(false);

    const double H = platform_.device.screenBounds().height();
    const bool wide = isWideScreen();
    if (line1 != line2) {
        if (!line2)
            takeLine(scrollingLabel, subScrollingLabel);
        if (!line1) {
            line(Line::One).setSpeed(line(Line::Two).speed());
            takeLine(scrollingLabel, subScrollingLabel2);
        }
        scrollingLabel->setFont(kDisplayFont, 400);
        scrollingLabel2->setHidden(true);
        setOrigin(scrollingLabel, -60, H);
        if (!wide) {
            setOrigin(scrollingLabel, -50, H);
            scrollingLabel->setFont(kDisplayFont, 350);
        }
    } else {
        scrollingLabel2->setHidden(false);
        scrollingLabel->setFont(kDisplayFont, 180);
        scrollingLabel2->setFont(kDisplayFont, 180);
        scrollingLabel2->setText(subScrollingLabel2->text());
        scrollingLabel->setText(subScrollingLabel->text());
        setOrigin(scrollingLabel2, -10, H * 0.5);
        setOrigin(scrollingLabel, H * 0.5 - 15, H * 0.5);
        if (!wide) {
            scrollingLabel->setFont(kDisplayFont, 170);
            scrollingLabel2->setFont(kDisplayFont, 170);
            setOrigin(scrollingLabel2, -20, H * 0.5);
            setOrigin(scrollingLabel, H * 0.5 - 20, H * 0.5);
        }
    }

    scrollingLabel->sizeToFit();
    scrollingLabel2->sizeToFit();
    resetScrollPosition();
    resetScrollPosition2();

    showGrid(matrix->selectedSegmentIndex(), net, roundnet);

    scrollingLabel->setHidden(false);
    startScrollingAfterDelay();
    if (line1 && line2)
        startScrolling2AfterDelay();

    storeColors();
}

} // namespace lumino
