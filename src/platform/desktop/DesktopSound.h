#pragma once
// Sound through Qt Multimedia. A desktop has no vibration motor, so a
// vibration is written to the log.

#include "platform/Sound.h"

namespace platform {

class Log;

class DesktopSound final : public SoundService {
public:
    explicit DesktopSound(Log& log) : log_(log) {}
    std::unique_ptr<AudioPlayer> makePlayer(const QString& path) override;
    void playAlertSound(int systemSoundId) override;
    void playSystemSound(int systemSoundId) override;

private:
    Log& log_;
};

} // namespace platform
