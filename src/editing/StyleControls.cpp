// Grid, vibrate and loop: each action applies its control's value at once
// and stores it. A line's colour and speed are its own (marquee/SignLine.h);
// the colours are stored only at the moments settings/SettingsKeys.h lists,
// through storeColors.

#include "mainscreen/ViewController.h"
#include "platform/Bundle.h"
#include "platform/SettingsStore.h"
#include "platform/Sound.h"
#include "settings/SettingsKeys.h"
#include "display/DisplayMode.h"
#include "marquee/SignLine.h"
#include "marquee/SignModel.h"

namespace lumino {

bool ViewController::beepsInsteadOfVibrating() const
{
    return deviceKind == platform::DeviceKind::PodTouch || deviceKind == platform::DeviceKind::Pad;
}

void ViewController::beep()
{
    audioPlayer = platform_.sound.makePlayer(
        platform_.bundle.pathForResource(QStringLiteral("beep-6"), QStringLiteral("mp3")));
    audioPlayer->play();
}

void ViewController::storeColors()
{
    line(Line::One).storeColor();
    line(Line::Two).storeColor();
    platform_.settings.synchronize();
}

void ViewController::matrixIndexChanged(QObject*)
{
    const int segment = matrix->selectedSegmentIndex();
    DisplayMode::showGrid(segment, mininet, miniroundnet);
    model_->setGrid(segment);
    platform_.settings.setInteger(keys::matrix, segment);
    platform_.settings.synchronize();
}

void ViewController::vibSwitch(QObject*)
{
    model_->setBeep(vibrate->isOn());
    if (vibrate->isOn()) {
        if (beepsInsteadOfVibrating()) {
            beep();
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
    model_->setLoop(loop->isOn());
    platform_.settings.setBool(keys::loop11, loop->isOn());
    platform_.settings.synchronize();
}

} // namespace lumino
