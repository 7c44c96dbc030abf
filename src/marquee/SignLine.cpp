/*
 * Binds one line's sliders and labels to its running speed, the stored settings and the model.
 * Slider actions push values outwards, while restore brings stored ones back into the controls.
 * These steps use the outlets unchecked, so attach has to come first. Text from the settings and
 * text from showText both pass through setPreviewText, which updates label and model together.
 */
#include "SignLine.h"

#include "platform/SettingsStore.h"
#include "platform/controls/Label.h"
#include "platform/controls/Slider.h"
#include "marquee/SignModel.h"
#include "settings/LineStyle.h"
#include "settings/SettingsKeys.h"

namespace lumino {

const SignLineConfig& signLineConfig(Line line)
{
    // SignLine holds its config by reference, so both are statics that outlive the call; a
    // temporary would leave config_ dangling.
    static const SignLineConfig one{Line::One, keys::TBDisplayed, keys::sliderColorText, keys::textSpeed,
                                    40, 80, false};
    static const SignLineConfig two{Line::Two, keys::TBDisplayed2, keys::sliderColorText2, keys::textSpeed2,
                                    35, 65, true};
    return line == Line::One ? one : two;
}

SignLine::SignLine(const SignLineConfig& config, SignLineServices services, SignLineHooks hooks)
    : config_(config), services_(services), hooks_(std::move(hooks))
{
}

SignLine::~SignLine()
{
    // The timer callbacks capture this, so none may fire once the line is gone.
    for (auto* t : {&subscrollingTimer_, &scrollingTimer_, &scrollingt_})
        platform::invalidateAndClear(*t);
}

void SignLine::applyColor()
{
    const QColor color = LineStyle::color(outlets_.color->value());
    outlets_.preview->setTextColor(color);
    outlets_.color->setThumbTintColor(color);
    services_.model.setHue(config_.line, outlets_.color->value());
}

void SignLine::applySpeed()
{
    // Replaces whatever setSpeed put in speed_; both scrollers read it afresh at their next tick.
    speed_ = outlets_.speed->value();
    services_.model.setSpeed(config_.line, speed_);
    services_.settings.setFloat(config_.speedKey, outlets_.speed->value());
    services_.settings.synchronize();
}

void SignLine::storeColor()
{
    services_.settings.setFloat(config_.colorKey, outlets_.color->value());
}

void SignLine::setSelected(bool selected)
{
    outlets_.color->setHidden(!selected);
    outlets_.speed->setHidden(!selected);
}

void SignLine::restore()
{
    const platform::SettingsStore& defaults = services_.settings;
    // speed_ is not assigned here; applySpeed takes it from the slider.
    outlets_.color->setValue(defaults.floatForKey(config_.colorKey));
    outlets_.speed->setValue(defaults.floatForKey(config_.speedKey));
    // A stored string goes into the label; an absent (or non-string) value
    // leaves the label without text.
    const QVariant text = defaults.objectForKey(config_.textKey);
    if (text.typeId() == QMetaType::QString)
        setPreviewText(text.toString());
}

void SignLine::setPreviewText(const QString& text)
{
    outlets_.preview->setText(text);
    services_.model.setText(config_.line, outlets_.preview->text());
}

void SignLine::setUpLabels()
{
    platform::Label* display = outlets_.display;
    display->setBackgroundColor(Qt::transparent);
    display->layer()->setMasksToBounds(false);
    display->setNumberOfLines(1);
    display->setLineBreakMode(0);
    display->sizeToFit();

    platform::Label* preview = outlets_.preview;
    preview->setBackgroundColor(Qt::transparent);
    preview->setNumberOfLines(1);
    preview->setLineBreakMode(0);
    preview->setFont(LineStyle::kFontFamily, config_.previewFontSize);
    preview->sizeToFit();
}

void SignLine::showText(const QString& text, FirstStep first)
{
    stopPreview();
    setPreviewText(text);
    // The start position uses half the label's width, so the new text is fitted first: moving left
    // at width 100, it starts centred at 50 + 190 = 240.
    outlets_.preview->sizeToFit();
    placePreviewAtStart();
    startPreview();
    if (first == FirstStep::AtOnce)
        previewTick();
    services_.settings.setString(config_.textKey, outlets_.preview->text());
    services_.settings.synchronize();
}

} // namespace lumino
