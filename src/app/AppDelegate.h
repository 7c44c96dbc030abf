#pragma once
// The application delegate: at every activation it hides the status bar and
// tells the rating reminder that the app was launched; when the app ends, by
// whatever way, it has the main screen store its colour choice.

#include "platform/Platform.h"

#include <QObject>

namespace lumino {

class AppDelegate : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* window READ window WRITE setWindow NOTIFY windowChanged)
public:
    explicit AppDelegate(platform::Platform& platform, QObject* parent = nullptr);

    QObject* window() const { return window_; }
    void setWindow(QObject* window);

    bool applicationDidFinishLaunchingWithOptions();
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

signals:
    void windowChanged();

private:
    platform::Platform& platform_;
    QObject* window_ = nullptr;
};

} // namespace lumino
