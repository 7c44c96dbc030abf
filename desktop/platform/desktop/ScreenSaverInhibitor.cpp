#include "ScreenSaverInhibitor.h"

#include "platform/Log.h"
#include "platform/desktop/SessionBus.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

#include <mutex>

namespace platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// A screen saver that has not answered by then is not going to.
constexpr int kCallTimeoutMs = 5000;
} // namespace

// The bus side, on the inhibitor's thread: each request is applied in turn,
// and what goes wrong is logged on the inhibitor's thread.
class ScreenSaverLink final : public QObject {
public:
    ScreenSaverLink(QObject* reportTo, Log& log) : reportTo_(reportTo), log_(log) {}

    // No more reports: the inhibitor is going.
    void silence()
    {
        const std::lock_guard lock(mutex_);
        reportTo_ = nullptr;
    }

    void apply(bool wanted)
    {
        if (wanted == inhibited_)
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            if (!toldNoBus_)
                report(QStringLiteral("the screen saver cannot be held off: no session bus (%1)")
                            .arg(bus.lastError().message()));
            toldNoBus_ = true;
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                           wanted ? QStringLiteral("Inhibit")
                                                                  : QStringLiteral("UnInhibit"));
        if (wanted)
            call << QStringLiteral("lumino") << QStringLiteral("Showing a message sign");
        else
            call << cookie_;
        const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
        if (!wanted) {
            inhibited_ = false;
            return;
        }
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
            cookie_ = reply.arguments().constFirst().toUInt();
            inhibited_ = true;
        } else if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")) {
            // A desktop without a screen saver service is no fault; one that fails is.
            report(QStringLiteral("the screen saver cannot be held off: %1").arg(reply.errorMessage()));
        }
    }

private:
    void report(const QString& line)
    {
        const std::lock_guard lock(mutex_);
        if (reportTo_)
            QMetaObject::invokeMethod(reportTo_, [&log = log_, line] { log.warn(lcApp(), line); }, Qt::QueuedConnection);
    }

    std::mutex mutex_;
    QObject* reportTo_;
    Log& log_;
    bool inhibited_ = false;
    bool toldNoBus_ = false;
    quint32 cookie_ = 0;
};

ScreenSaverInhibitor::ScreenSaverInhibitor(Log& log, const QProcessEnvironment& environment)
    : log_(log), busNamed_(namesSessionBus(environment))
{
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    if (!thread_)
        return;
    // The thread ends itself once the hold is let go: a quit sent from here
    // could stop its loop before the release ran.
    ScreenSaverLink* link = link_;
    QThread* thread = thread_.get();
    QMetaObject::invokeMethod(
        link_,
        [link, thread] {
            link->apply(false);
            thread->quit();
        },
        Qt::QueuedConnection);
    if (!thread_->wait(QDeadlineTimer(1000))) {
        // The bus still has the thread: it is left to end with the process
        // rather than make quitting wait for it.
        link_->silence();
        thread_.release();
        return;
    }
    delete link_;
}

void ScreenSaverInhibitor::setInhibited(bool inhibited)
{
    if (inhibited == wanted_)
        return;
    wanted_ = inhibited;
    if (!busNamed_)
        return;
    if (!thread_) {
        thread_ = std::make_unique<QThread>();
        thread_->setObjectName(QStringLiteral("lumino screen saver"));
        link_ = new ScreenSaverLink(this, log_);
        link_->moveToThread(thread_.get());
        thread_->start();
    }
    ScreenSaverLink* link = link_;
    QMetaObject::invokeMethod(link_, [link, inhibited] { link->apply(inhibited); }, Qt::QueuedConnection);
}

} // namespace platform
