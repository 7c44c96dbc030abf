#pragma once
// The application object's services: opening addresses, the status bar and
// keeping the screen awake.
//
//   if (app.canOpenURL(QUrl("instagram://user?username=x"))) app.openURL(...);

#include <QUrl>

namespace platform {

class Application {
public:
    virtual ~Application() = default;
    // Opens the address in the app that handles its scheme; the result is
    // only informative.
    virtual bool openURL(const QUrl& url) = 0;
    // Whether some app handles the address's scheme.
    virtual bool canOpenURL(const QUrl& url) const = 0;
    virtual void setStatusBarHidden(bool hidden, int animation) = 0;
    virtual bool isStatusBarHidden() const = 0;
    // While disabled, the screen saver and the screen's power saving stay off.
    virtual void setIdleTimerDisabled(bool disabled) = 0;
    virtual bool isIdleTimerDisabled() const = 0;
};

} // namespace platform
