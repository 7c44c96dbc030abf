#pragma once
// Sound and vibration.
//
//   std::unique_ptr<AudioPlayer> p = sound.makePlayer(bundle.pathForResource("beep-6", "mp3"));
//   p->play();                       // returns at once; the sound plays on
//   sound.playAlertSound(kSystemSoundVibrate);

#include <QString>

#include <memory>

namespace platform {

// The system sound that stands for a vibration.
constexpr int kSystemSoundVibrate = 4095;

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    // Starts playing; a player without a playable sound plays nothing.
    virtual void play() = 0;
    virtual QString path() const = 0;
};

class SoundService {
public:
    virtual ~SoundService() = default;
    // A player for the sound file at `path` (a missing file gives a silent player).
    virtual std::unique_ptr<AudioPlayer> makePlayer(const QString& path) = 0;
    virtual void playAlertSound(int systemSoundId) = 0;
    virtual void playSystemSound(int systemSoundId) = 0;
};

} // namespace platform
