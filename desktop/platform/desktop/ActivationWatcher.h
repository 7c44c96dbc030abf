#pragma once
// Turns the window's life into activations: the launch counts once the
// window is shown (even where no window manager ever gives focus), and each
// return to the active state after the app was inactive counts again.

#include <QObject>
#include <QPointer>

class QWindow;

namespace platform {

class ActivationWatcher : public QObject {
    Q_OBJECT
public:
    explicit ActivationWatcher(QObject* parent = nullptr);
    void watch(QWindow* window);
    int activations() const { return activations_; }

    // The application state changed (also called by tests).
    void applicationStateChanged(Qt::ApplicationState state);
    void windowShown();

signals:
    void didBecomeActive();
    void willResignActive();

private:
    QPointer<QWindow> window_;
    bool launched_ = false;
    bool inactive_ = false;
    int activations_ = 0;
};

} // namespace platform
