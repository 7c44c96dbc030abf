/*
 * Plays sound files through Qt Multimedia, one player object per sound, and turns vibration
 * requests into log lines. A player made from an empty path creates no Qt objects, and its play()
 * then does nothing.
 */
#include "DesktopSound.h"

#include "platform/Log.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace platform {

namespace {

class MediaAudioPlayer final : public AudioPlayer {
public:
    explicit MediaAudioPlayer(QString path) : path_(std::move(path))
    {
        if (path_.isEmpty())
            return;
        player_ = std::make_unique<QMediaPlayer>();
        output_ = std::make_unique<QAudioOutput>();
        player_->setAudioOutput(output_.get());
        // A path that starts with a colon names a Qt resource, which the player needs as a URL:
        // ":/a.wav" becomes "qrc:/a.wav".
        const QUrl url = path_.startsWith(u':') ? QUrl(QStringLiteral("qrc") + path_) : QUrl::fromLocalFile(path_);
        player_->setSource(url);
    }

    ~MediaAudioPlayer() override
    {
        if (player_)
            player_->stop();
    }

    void play() override
    {
        if (player_)
            player_->play();
    }

    QString path() const override { return path_; }

private:
    QString path_;
    // Declared before player_ so that it is destroyed after it: the player holds a plain pointer
    // to this output.
    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QMediaPlayer> player_;
};

} // namespace

std::unique_ptr<AudioPlayer> DesktopSound::makePlayer(const QString& path)
{
    return std::make_unique<MediaAudioPlayer>(path);
}

void DesktopSound::playAlertSound(int systemSoundId)
{
    log_.write(QStringLiteral("vibrate (system sound %1): this machine has no vibration motor").arg(systemSoundId));
}

void DesktopSound::playSystemSound(int systemSoundId)
{
    playAlertSound(systemSoundId);
}

} // namespace platform
