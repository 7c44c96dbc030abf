#pragma once
// Gathers every way the app can end into one signal, sent once while the
// screens still exist. Ctrl+Q and closing the last window quit the event
// loop; SIGTERM (the session ending), SIGHUP and SIGINT are made to quit it
// too instead of killing the process where it stands. A second such signal
// kills at once, for a process that no longer answers.
//
//   TerminationWatcher termination(log);
//   QObject::connect(&termination, &TerminationWatcher::willTerminate,
//                    &delegate, &AppDelegate::applicationWillTerminate);
//   app.exec();

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace platform {

class Log;

class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    // One at a time per process: it owns the signals' handlers until destroyed.
    explicit TerminationWatcher(Log& log, QObject* parent = nullptr);
    ~TerminationWatcher() override;

signals:
    // The event loop is about to return for good; sent once.
    void willTerminate();

private:
    void signalArrived();
    void loopEnding();

    Log& log_;
    QSocketNotifier* notifier_ = nullptr;
    bool sent_ = false;
    struct sigaction previous_[3] = {};
};

} // namespace platform
