// Colour, speed, grid, vibrate and loop: each action applies its control's
// value at once and stores it (colours are stored only at the moments
// settings/SettingsKeys.h lists, through storeColors).

#include "mainscreen/ViewController.h"
#include "platform/Bundle.h"
#include "platform/SettingsStore.h"
#include "platform/Sound.h"
#include "settings/SettingsKeys.h"

#include <cmath>

namespace lumino {

QColor ViewController::colorForSliderValue(float value)
{
    double hue = double(value) / 359.0;
    // A hue of 1 is the same red as 0.
    if (hue >= 1.0)
        hue -= std::floor(hue);
    if (hue < 0.0)
        hue = 0.0;
    return QColor::fromHsvF(float(hue), 1.0f, 1.0f, 1.0f);
}

bool ViewController::beepsInsteadOfVibrating() const
{
    return deviceKind == platform::DeviceKind::PodTouch || deviceKind == platform::DeviceKind::Pad;
}

void ViewController::setColor(QObject*)
{
    const QColor color = colorForSliderValue(sliderColorText->value());
    subScrollingLabel->setTextColor(color);
    sliderColorText->setThumbTintColor(color);
}

void ViewController::setColor2(QObject*)
{
    const QColor color = colorForSliderValue(sliderColorText2->value());
    subScrollingLabel2->setTextColor(color);
    sliderColorText2->setThumbTintColor(color);
}

void ViewController::storeColors()
{
    platform_.settings.setFloat(keys::sliderColorText, sliderColorText->value());
    platform_.settings.setFloat(keys::sliderColorText2, sliderColorText2->value());
    platform_.settings.synchronize();
}

void ViewController::setSpeed(QObject*)
{
    speed = textSpeed->value();
    platform_.settings.setFloat(keys::textSpeed, textSpeed->value());
    platform_.settings.synchronize();
}

void ViewController::setSpeed2(QObject*)
{
    speed2 = textSpeed2->value();
    platform_.settings.setFloat(keys::textSpeed2, textSpeed2->value());
    platform_.settings.synchronize();
}

void ViewController::showGrid(int segment, platform::View* square, platform::View* round)
{
    // Any other segment leaves both as they are.
    if (segment < 0 || segment > 2)
        return;
    square->setHidden(segment != 2);
    round->setHidden(segment != 1);
}

void ViewController::matrixIndexChanged(QObject*)
{
    const int segment = matrix->selectedSegmentIndex();
    showGrid(segment, mininet, miniroundnet);
    platform_.settings.setInteger(keys::matrix, segment);
    platform_.settings.synchronize();
}

void ViewController::vibSwitch(QObject*)
{
    if (vibrate->isOn()) {
        if (beepsInsteadOfVibrating()) {
            audioPlayer = platform_.sound.makePlayer(
                platform_.bundle.pathForResource(QStringLiteral("beep-6"), QStringLiteral("mp3")));
            audioPlayer->play();
        } else {
            platform_.sound.playSystemSound(platform::kSystemSoundVibrate);
        }
        platform_.settings.setBool(keys::vib, true);
        platform_.settings.synchronize();
    }
    if (!vibrate->isOn()) {
        platform_.settings.setBool(keys::vib, false);
        platform_.settings.synchronize();
    }
}

void ViewController::loopSwitch(QObject*)
{
    platform_.settings.setBool(keys::loop11, loop->isOn());
    platform_.settings.synchronize();
}

} // namespace lumino
