#pragma once
// Recording stand-ins for the platform's outward services: each keeps what
// was asked of it so a test can check it, and can be told how to answer.

#include "platform/ActivityViewController.h"
#include "platform/AlertView.h"
#include "platform/Device.h"
#include "platform/FullScreen.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/MailComposeViewController.h"
#include "platform/NetworkStatus.h"
#include "platform/SocialComposeViewController.h"
#include "platform/Sound.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>

class RecordingLog final : public platform::Log {
public:
    void write(const QLoggingCategory& category, const QString& line) override
    {
        lines.append(line);
        categories.append(QString::fromLatin1(category.categoryName()));
    }
    bool contains(const QString& fragment) const;
    void clear()
    {
        lines.clear();
        categories.clear();
    }
    // The entries in order, and each one's category name at the same index.
    QStringList lines;
    QStringList categories;
};

class RecordingApplication final : public platform::Application {
public:
    bool openURL(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    bool canOpenURL(const QUrl& url) const override { return openableSchemes.contains(url.scheme()); }
    void setStatusBarHidden(bool hidden, int animation) override
    {
        statusBarHidden = hidden;
        statusBarAnimations.append(animation);
    }
    bool isStatusBarHidden() const override { return statusBarHidden; }
    void setIdleTimerDisabled(bool disabled) override { idleTimerDisabled = disabled; }
    bool isIdleTimerDisabled() const override { return idleTimerDisabled; }

    QList<QUrl> opened;
    QSet<QString> openableSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    bool statusBarHidden = false;
    QList<int> statusBarAnimations;
    bool idleTimerDisabled = false;
};

// Counts its plays, and itself in `alive` while it exists.
class RecordingPlayer final : public platform::AudioPlayer {
public:
    RecordingPlayer(QString path, int* plays, int* alive) : path_(std::move(path)), plays_(plays), alive_(alive)
    {
        ++*alive_;
    }
    ~RecordingPlayer() override { --*alive_; }
    void play() override { ++*plays_; }
    QString path() const override { return path_; }

private:
    QString path_;
    int* plays_;
    int* alive_;
};

class RecordingSound final : public platform::SoundService {
public:
    std::unique_ptr<platform::AudioPlayer> makePlayer(const QString& path) override
    {
        playersMade.append(path);
        return std::make_unique<RecordingPlayer>(path, &plays, &playersAlive);
    }
    void playAlertSound(int id) override { alertSounds.append(id); }
    void playSystemSound(int id) override { systemSounds.append(id); }

    QStringList playersMade;
    int plays = 0;
    // Players made and not yet destroyed.
    int playersAlive = 0;
    QList<int> alertSounds;
    QList<int> systemSounds;
};

// Keeps every alert and action sheet shown; a test answers them by index.
class RecordingAlertPresenter final : public platform::AlertPresenter {
public:
    ~RecordingAlertPresenter() override;
    void show(platform::AlertView* alert) override;
    void show(platform::ActionSheet* sheet) override;

    platform::AlertView* lastAlert() const { return alerts.isEmpty() ? nullptr : alerts.last().data(); }
    platform::ActionSheet* lastSheet() const { return sheets.isEmpty() ? nullptr : sheets.last().data(); }

    QList<QPointer<platform::AlertView>> alerts;
    QList<QPointer<platform::ActionSheet>> sheets;
    // What each alert said when shown, kept after it is gone.
    struct Shown {
        bool hasTitle;
        QString title;
        QString message;
        QStringList buttons;
    };
    QList<Shown> shown;

private:
    QList<QObject*> owned_;
};

class FakeNetworkStatus final : public platform::NetworkStatus {
public:
    bool isReachable() const override { return reachable; }
    bool reachable = true;
};

// Takes every message handed off; answers with `answer`, at once or when the
// test calls `finishPending`.
class RecordingMailService final : public platform::MailService {
public:
    bool canSendMail() const override { return configured; }
    void handOff(const platform::MailMessage& message,
                 std::function<void(platform::MailComposeResult, QString)> done) override
    {
        handedOff.append(message);
        last = done;
        if (answerAtOnce)
            done(answer, answer == platform::MailComposeResult::Failed ? QStringLiteral("refused") : QString());
        else
            pending.append(std::move(done));
    }
    void finishPending(platform::MailComposeResult result)
    {
        const auto calls = std::move(pending);
        pending.clear();
        for (const auto& done : calls)
            done(result, QString());
    }

    // Answers the last hand-off once more, as a client that fails after it
    // was taken as done does.
    void answerAgain(platform::MailComposeResult result, const QString& error = QString())
    {
        if (last)
            last(result, error);
    }

    bool configured = true;
    bool answerAtOnce = true;
    platform::MailComposeResult answer = platform::MailComposeResult::Saved;
    QList<platform::MailMessage> handedOff;
    QList<std::function<void(platform::MailComposeResult, QString)>> pending;
    std::function<void(platform::MailComposeResult, QString)> last;
};

class RecordingPasteboard final : public platform::Pasteboard {
public:
    bool setImageData(const QByteArray& encoded) override
    {
        copied.append(encoded);
        return accept;
    }
    bool accept = true;
    QList<QByteArray> copied;
};

class FakeSocialAccounts final : public platform::SocialAccounts {
public:
    bool isAvailableForServiceType(const QString& serviceType) const override
    {
        return configured.contains(serviceType);
    }
    QSet<QString> configured;
};

// Covers "the screen" by giving the device the bounds `fullBounds` (by
// default the bounds it had when made) and gives the old bounds back.
class RecordingFullScreen final : public platform::FullScreenService {
public:
    void attach(platform::Device* device)
    {
        device_ = device;
        fullBounds = device->screenBounds();
    }
    void enterFullScreen(platform::View& sign, std::function<void()> onEscape) override
    {
        ++entered;
        this->sign = &sign;
        escape = std::move(onEscape);
        if (covering)
            return;
        covering = true;
        windowBounds_ = device_->screenBounds();
        device_->setScreenBounds(fullBounds);
    }
    void leaveFullScreen() override
    {
        if (!covering)
            return;
        ++left;
        covering = false;
        device_->setScreenBounds(windowBounds_);
    }
    QStringList screenNames() const override { return screens; }
    void setSignScreen(const QString& name) override { signScreen = name; }
    void watchScreens(std::function<void()> changed) override { screensChanged = std::move(changed); }
    // The screens change to `names`, as when one is plugged in or out.
    void connectScreens(const QStringList& names)
    {
        screens = names;
        if (screensChanged)
            screensChanged();
    }
    // The user pressed Escape.
    void pressEscape()
    {
        if (covering && escape)
            escape();
    }

    QSizeF fullBounds;
    platform::View* sign = nullptr;
    QStringList screens;
    QString signScreen;
    std::function<void()> screensChanged;
    bool covering = false;
    int entered = 0;
    int left = 0;
    std::function<void()> escape;

private:
    platform::Device* device_ = nullptr;
    QSizeF windowBounds_;
};
