/*
 * Counts activations from two inputs, the window being shown and the application's state, and
 * signals each change between active and inactive. State changes are ignored until the launch has
 * been counted, so windowShown has to come first.
 */
#include "ActivationWatcher.h"

#include <QGuiApplication>
#include <QWindow>

namespace platform {

ActivationWatcher::ActivationWatcher(QObject* parent) : QObject(parent)
{
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &ActivationWatcher::applicationStateChanged);
}

void ActivationWatcher::watch(QWindow* window)
{
    window_ = window;
    // A window already on show may give no further visibleChanged, so the launch is counted at
    // once.
    if (window->isExposed() || window->isVisible()) {
        windowShown();
        return;
    }
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible)
            windowShown();
    });
}

void ActivationWatcher::windowShown()
{
    if (launched_)
        return;
    launched_ = true;
    inactive_ = false;
    ++activations_;
    emit didBecomeActive();
}

void ActivationWatcher::applicationStateChanged(Qt::ApplicationState state)
{
    if (!launched_)
        return;
    if (state == Qt::ApplicationActive) {
        if (inactive_) {
            inactive_ = false;
            ++activations_;
            emit didBecomeActive();
        }
    } else if (!inactive_) {
        // Only the step out of active is signalled: inactive followed by hidden gives one
        // willResignActive.
        inactive_ = true;
        emit willResignActive();
    }
}

} // namespace platform
