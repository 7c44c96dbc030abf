/*
 * Passes addresses to the desktop's URL handler and the idle timer setting to the screen saver
 * inhibitor, and remembers the last flags asked for so they can be read back. Whether an address
 * can be opened is found by asking xdg-mime, which blocks the caller for up to three seconds.
 */
#include "DesktopApplication.h"

#include "platform/Log.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

DesktopApplication::DesktopApplication(Log& log)
    : log_(log), screenSaver_(log, QProcessEnvironment::systemEnvironment())
{
}

bool DesktopApplication::openURL(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened)
        log_.warn(lcApp(), QStringLiteral("cannot open %1").arg(url.toString()));
    return opened;
}

bool DesktopApplication::canOpenURL(const QUrl& url) const
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    // Local files count as openable without a query, since they have no scheme handler to look up.
    if (scheme == u"file")
        return true;
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                          QStringLiteral("x-scheme-handler/") + scheme});
    if (!query.waitForFinished(3000)) {
        query.kill();
        return false;
    }
    // A scheme without a handler can still end with code 0, so the printed handler name must be
    // there too.
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

void DesktopApplication::setStatusBarHidden(bool hidden, int)
{
    // A desktop window has no status bar; the request is recorded.
    statusBarHidden_ = hidden;
}

void DesktopApplication::setIdleTimerDisabled(bool disabled)
{
    idleDisabled_ = disabled;
    screenSaver_.setInhibited(disabled);
}

} // namespace platform
