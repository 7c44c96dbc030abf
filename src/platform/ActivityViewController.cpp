/*
 * Offers a picture, held as encoded bytes, for preview, saving, copying and opening in a viewer.
 * Each of these works on the first item of the list only. The actions return whether they
 * succeeded and mostly report the outcome through setStatus(), which signals the change to
 * listeners.
 */
#include "ActivityViewController.h"

#include "Application.h"
#include "FileManager.h"

#include <QUrl>

namespace platform {

ActivityViewController::ActivityViewController(ScreenStack& stack, Services services,
                                               QList<QByteArray> activityItems, QObject* parent)
    : ViewControllerBase(stack, parent), services_(services), items_(std::move(activityItems))
{
}

QString ActivityViewController::preview() const
{
    // Only data starting with the JPEG marker bytes FF D8 gets a preview, because the result is
    // labelled as image/jpeg.
    if (items_.isEmpty() || !items_.first().startsWith("\xFF\xD8"))
        return {};
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(items_.first().toBase64());
}

bool ActivityViewController::saveToFile(const QString& path)
{
    // With no item or an empty path the call fails silently, leaving the previous status text in
    // place.
    if (items_.isEmpty() || path.isEmpty())
        return false;
    if (!services_.files.writeAtomically(path, items_.first())) {
        setStatus(QStringLiteral("Could not save the picture to %1").arg(path));
        return false;
    }
    setStatus(QStringLiteral("Saved to %1").arg(path));
    return true;
}

bool ActivityViewController::saveToUrl(const QUrl& url)
{
    // Qt Quick's own file dialog gives a typed name as a bare absolute path.
    if (url.scheme().isEmpty() && url.path().startsWith(u'/'))
        return saveToFile(url.path());
    // Remote addresses are refused here, after bare absolute paths have already been handled
    // above.
    if (!url.isLocalFile()) {
        setStatus(QStringLiteral("Please choose a file on this computer"));
        return false;
    }
    return saveToFile(url.toLocalFile());
}

void ActivityViewController::saveUnavailable(const QString& reason)
{
    setStatus(reason);
}

bool ActivityViewController::copyToClipboard()
{
    // The empty check comes first so that first() is never called on an empty list.
    if (items_.isEmpty() || !services_.pasteboard.setImageData(items_.first())) {
        setStatus(QStringLiteral("Could not copy the picture"));
        return false;
    }
    setStatus(QStringLiteral("Copied to the clipboard"));
    return true;
}

bool ActivityViewController::openWithDefaultViewer()
{
    if (items_.isEmpty())
        return false;
    // The viewer is handed a file, not bytes, so the picture is written to the Outbox folder
    // before it is opened.
    const QString folder = services_.files.dataDirectory() + QStringLiteral("/Outbox");
    if (!services_.files.fileExists(folder))
        services_.files.createDirectory(folder);
    const QString path = folder + u'/' + suggestedFileName();
    if (!services_.files.writeAtomically(path, items_.first())) {
        setStatus(QStringLiteral("Could not write the picture to %1").arg(path));
        return false;
    }
    if (!services_.application.openURL(QUrl::fromLocalFile(path))) {
        setStatus(QStringLiteral("No picture viewer could open %1").arg(path));
        return false;
    }
    setStatus(QStringLiteral("Opened in the picture viewer"));
    return true;
}

void ActivityViewController::close()
{
    dismissViewControllerAnimated(true);
}

void ActivityViewController::setStatus(const QString& status)
{
    status_ = status;
    // Emitted even when the text is unchanged, so a repeated failure is announced again.
    emit statusChanged();
}

} // namespace platform
