#pragma once
// Sound through Qt Multimedia, on an audio thread of its own: making a Qt
// media player and loading its sound takes milliseconds (the first one, which
// starts the media backend, a tenth of a second or more without a sound
// server), and a display tick must never wait for that. The GUI thread only
// queues requests; each player is made, played and destroyed on the audio
// thread, in the order asked. The backend is started there ahead of the first
// beep. A desktop has no vibration motor, so a vibration is written to the log.
//
//   DesktopSound sound(log);
//   auto beep = sound.makePlayer(path);   // returns at once
//   beep->play();                         // returns at once; plays on the audio thread

#include "platform/Sound.h"

#include <functional>
#include <memory>

class QThread;

namespace platform {

class Log;

class DesktopSound final : public SoundService {
public:
    // What sounds one player's file. Made, played and destroyed on the audio
    // thread only; destroying it ends its sound.
    class Voice {
    public:
        virtual ~Voice() = default;
        virtual void play() = 0;
    };
    // Makes the voice of the file at `path`; an empty path asks for a silent
    // one, which the service makes once at start to wake the backend.
    using VoiceFactory = std::function<std::unique_ptr<Voice>(const QString& path)>;

    // Sounds through Qt Multimedia.
    static std::unique_ptr<Voice> mediaVoice(const QString& path);

    explicit DesktopSound(Log& log, VoiceFactory factory = &DesktopSound::mediaVoice);
    // Ends every sound and the audio thread once the players made are gone.
    ~DesktopSound() override;

    std::unique_ptr<AudioPlayer> makePlayer(const QString& path) override;
    void playAlertSound(int systemSoundId) override;
    void playSystemSound(int systemSoundId) override;

    // The thread the voices live on.
    QThread* audioThread() const;
    // Blocks until the audio thread has done all that was asked of it so far.
    void waitForAudioThread();

    class Queue;

private:
    Log& log_;
    std::shared_ptr<Queue> queue_;
};

} // namespace platform
