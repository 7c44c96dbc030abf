#include "DesktopSound.h"

#include "platform/Log.h"

#include <QAudioOutput>
#include <QHash>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>

namespace platform {

namespace {

class MediaVoice final : public DesktopSound::Voice {
public:
    explicit MediaVoice(const QString& path)
    {
        player_.setAudioOutput(&output_);
        if (!path.isEmpty())
            player_.setSource(path.startsWith(u':') ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path));
    }
    ~MediaVoice() override
    {
        // Qt 6.4's GStreamer player deletes its outputs after its own parts
        // are gone, and removing them can call back into it from the
        // decoder's pad-removed signal: a crash at random. Without a source
        // the decoder leaves the pipeline while the player is still whole.
        player_.stop();
        player_.setSource(QUrl());
    }
    void play() override
    {
        if (!player_.source().isEmpty())
            player_.play();
    }

private:
    QAudioOutput output_;
    QMediaPlayer player_;
};

} // namespace

// The audio thread and the voices on it, by player number. Shared by the
// service and its players, so it lives until the last of them is gone; every
// voice is touched on the audio thread only.
class DesktopSound::Queue {
public:
    explicit Queue(VoiceFactory factory) : factory_(std::move(factory))
    {
        thread_.setObjectName(QStringLiteral("lumino audio"));
        thread_.start();
        context_.moveToThread(&thread_);
        // Wakes the backend now, so the first beep is not late.
        post([this] { factory_(QString()); });
    }

    ~Queue()
    {
        post([this] {
            voices_.clear();
            thread_.quit();
        });
        thread_.wait();
    }

    // Runs `work` on the audio thread after everything posted before it.
    void post(std::function<void()> work)
    {
        QMetaObject::invokeMethod(&context_, std::move(work), Qt::QueuedConnection);
    }

    void wait()
    {
        QMetaObject::invokeMethod(&context_, [] {}, Qt::BlockingQueuedConnection);
    }

    quint64 make(const QString& path)
    {
        const quint64 id = ++lastId_;
        post([this, id, path] { voices_.insert(id, std::shared_ptr<Voice>(factory_(path))); });
        return id;
    }
    void play(quint64 id)
    {
        post([this, id] {
            if (const std::shared_ptr<Voice> voice = voices_.value(id))
                voice->play();
        });
    }
    void drop(quint64 id)
    {
        post([this, id] { voices_.remove(id); });
    }

    QThread* thread() { return &thread_; }

private:
    VoiceFactory factory_;
    QThread thread_;
    QObject context_;
    quint64 lastId_ = 0; // the GUI thread's
    QHash<quint64, std::shared_ptr<Voice>> voices_; // the audio thread's
};

namespace {

// The GUI thread's handle on one voice.
class QueuedPlayer final : public AudioPlayer {
public:
    QueuedPlayer(std::shared_ptr<DesktopSound::Queue> queue, QString path)
        : queue_(std::move(queue)), path_(std::move(path)), id_(queue_->make(path_))
    {
    }
    ~QueuedPlayer() override { queue_->drop(id_); }
    void play() override { queue_->play(id_); }
    QString path() const override { return path_; }

private:
    std::shared_ptr<DesktopSound::Queue> queue_;
    QString path_;
    quint64 id_;
};

} // namespace

std::unique_ptr<DesktopSound::Voice> DesktopSound::mediaVoice(const QString& path)
{
    return std::make_unique<MediaVoice>(path);
}

DesktopSound::DesktopSound(Log& log, VoiceFactory factory)
    : log_(log), queue_(std::make_shared<Queue>(std::move(factory)))
{
}

DesktopSound::~DesktopSound() = default;

std::unique_ptr<AudioPlayer> DesktopSound::makePlayer(const QString& path)
{
    return std::make_unique<QueuedPlayer>(queue_, path);
}

QThread* DesktopSound::audioThread() const
{
    return queue_->thread();
}

void DesktopSound::waitForAudioThread()
{
    queue_->wait();
}

void DesktopSound::playAlertSound(int systemSoundId)
{
    log_.write(lcSound(), QStringLiteral("vibrate (system sound %1): this machine has no vibration motor").arg(systemSoundId));
}

void DesktopSound::playSystemSound(int systemSoundId)
{
    playAlertSound(systemSoundId);
}

} // namespace platform
