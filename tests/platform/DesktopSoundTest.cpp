// The desktop beep: the GUI thread only queues; each player is made, played
// and destroyed on the audio thread, in the order asked.

#include "support/RecordingServices.h"

#include "platform/desktop/DesktopSound.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// What the voices saw, and on which thread. The voices wait at a gate until
// the test opens it, standing for a media backend that takes its time.
struct Journal {
    QMutex mutex;
    QStringList events;
    QList<QThread*> threads;
    QSemaphore gate;

    void note(const QString& event)
    {
        QMutexLocker lock(&mutex);
        events.append(event);
        threads.append(QThread::currentThread());
    }
    QStringList seen()
    {
        QMutexLocker lock(&mutex);
        return events;
    }
};

class GatedVoice final : public platform::DesktopSound::Voice {
public:
    GatedVoice(Journal& journal, QString name) : journal_(journal), name_(std::move(name))
    {
        // On the GUI thread the gate would never open: note it and go on.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            journal_.gate.acquire();
        journal_.note(QStringLiteral("make ") + name_);
    }
    ~GatedVoice() override { journal_.note(QStringLiteral("end ") + name_); }
    void play() override { journal_.note(QStringLiteral("play ") + name_); }

private:
    Journal& journal_;
    QString name_;
};

platform::DesktopSound::VoiceFactory gatedVoices(Journal& journal)
{
    return [&journal](const QString& path) {
        return std::make_unique<GatedVoice>(journal, path.isEmpty() ? QStringLiteral("(wake)") : path);
    };
}

} // namespace

TEST(DesktopSound, MakingAndPlayingABeepNeverWaitsForTheBackend)
{
    Journal journal;
    RecordingLog log;
    {
        platform::DesktopSound sound(log, gatedVoices(journal));
        // Everything below returns while the audio thread is held at the gate.
        std::unique_ptr<platform::AudioPlayer> player = sound.makePlayer(QStringLiteral("a"));
        player->play();
        player = sound.makePlayer(QStringLiteral("b")); // a new player each time; the last one ends
        player->play();
        EXPECT_EQ(player->path(), QStringLiteral("b"));
        EXPECT_EQ(journal.seen(), QStringList()) << "a voice was made on the GUI thread";

        journal.gate.release(3);
        sound.waitForAudioThread();
        EXPECT_EQ(journal.seen(), (QStringList{"make (wake)", "end (wake)", "make a", "play a", "make b", "end a",
                                               "play b"}));
        QMutexLocker lock(&journal.mutex);
        for (QThread* thread : std::as_const(journal.threads))
            EXPECT_EQ(thread, sound.audioThread());
        EXPECT_NE(sound.audioThread(), QThread::currentThread());
    }
    // The player outlives nothing: the last voice ended on the audio thread before the service went.
    EXPECT_EQ(journal.seen().last(), QStringLiteral("end b"));
    QMutexLocker lock(&journal.mutex);
    EXPECT_NE(journal.threads.last(), QThread::currentThread());
}

TEST(DesktopSound, APlayerMayOutliveTheServiceThatMadeIt)
{
    Journal journal;
    journal.gate.release(10);
    RecordingLog log;
    std::unique_ptr<platform::AudioPlayer> player;
    {
        platform::DesktopSound sound(log, gatedVoices(journal));
        player = sound.makePlayer(QStringLiteral("late"));
    }
    player->play();
    player.reset();
    EXPECT_EQ(journal.seen(), (QStringList{"make (wake)", "end (wake)", "make late", "play late", "end late"}));
}

// The real Qt Multimedia voice of the bundled beep, made and played on the
// audio thread (with or without a sound server, it must not fail).
TEST(DesktopSound, TheBundledBeepPlaysThroughQtMultimediaOnTheAudioThread)
{
    Journal journal;
    RecordingLog log;
    platform::DesktopSound sound(log, [&journal](const QString& path) {
        journal.note(path);
        return platform::DesktopSound::mediaVoice(path);
    });
    std::unique_ptr<platform::AudioPlayer> beep = sound.makePlayer(QStringLiteral(":/lumino/resources/beep-6.mp3"));
    beep->play();
    std::unique_ptr<platform::AudioPlayer> missing = sound.makePlayer(QStringLiteral("/nonexistent/beep.mp3"));
    missing->play();
    sound.waitForAudioThread();
    EXPECT_EQ(journal.seen(), (QStringList{"", ":/lumino/resources/beep-6.mp3", "/nonexistent/beep.mp3"}));
    QMutexLocker lock(&journal.mutex);
    for (QThread* thread : std::as_const(journal.threads))
        EXPECT_EQ(thread, sound.audioThread());
}
