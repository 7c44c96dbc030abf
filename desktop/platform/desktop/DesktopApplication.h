#pragma once
// The application services on a Linux desktop: addresses open through the
// desktop's URL handler, the screen saver is held off while the idle timer is
// disabled (ScreenSaverInhibitor), and there is no status bar to hide.

#include "platform/Application.h"
#include "platform/desktop/ScreenSaverInhibitor.h"

namespace platform {

class Log;

class DesktopApplication final : public Application {
public:
    explicit DesktopApplication(Log& log);

    bool openURL(const QUrl& url) override;
    bool canOpenURL(const QUrl& url) const override;
    void setStatusBarHidden(bool hidden, int animation) override;
    bool isStatusBarHidden() const override { return statusBarHidden_; }
    void setIdleTimerDisabled(bool disabled) override;
    bool isIdleTimerDisabled() const override { return idleDisabled_; }

private:
    Log& log_;
    bool statusBarHidden_ = false;
    bool idleDisabled_ = false;
    ScreenSaverInhibitor screenSaver_;
};

} // namespace platform
