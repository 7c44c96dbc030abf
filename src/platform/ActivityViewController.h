#pragma once
// The activity sheet: a screen presented over the app that offers what can
// be done with some data (a picture): save it as a file, copy it to the
// clipboard, or open it with the desktop's default viewer. Its outcome is
// not reported to the app; failures are shown on the sheet itself.
//
//   auto* sheet = new ActivityViewController(screens, services, {jpegBytes});
//   presentViewController(sheet, true);

#include "ViewControllerBase.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

class Application;
class FileManager;

// The system clipboard.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    // Puts an encoded picture on the clipboard as an image; false when the
    // bytes are not a picture.
    virtual bool setImageData(const QByteArray& encoded) = 0;
};

class ActivityViewController : public ViewControllerBase {
    Q_OBJECT
    Q_PROPERTY(QString preview READ preview CONSTANT)
    Q_PROPERTY(QString suggestedFileName READ suggestedFileName CONSTANT)
    // What the last action did, or why it failed; "" before any.
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
public:
    struct Services {
        FileManager& files;
        Application& application;
        Pasteboard& pasteboard;
    };

    ActivityViewController(ScreenStack& stack, Services services, QList<QByteArray> activityItems,
                           QObject* parent = nullptr);

    QString screenName() const override { return QStringLiteral("Activity"); }
    const QList<QByteArray>& activityItems() const { return items_; }

    QString preview() const;
    QString suggestedFileName() const { return QStringLiteral("image.jpg"); }
    QString status() const { return status_; }

    // Writes the first item to `path` (chosen by the user in a save dialog);
    // an existing file there is replaced only by a complete new one.
    Q_INVOKABLE bool saveToFile(const QString& path);
    // The same with a file address from a dialog ("file:///..." or a bare
    // absolute path).
    Q_INVOKABLE bool saveToUrl(const QUrl& url);
    // Saving cannot even start (the save dialog cannot be shown): says why.
    Q_INVOKABLE void saveUnavailable(const QString& reason);
    Q_INVOKABLE bool copyToClipboard();
    // Writes the first item as "image.jpg" into the data folder's "Outbox"
    // and opens it with the desktop's handler for pictures.
    Q_INVOKABLE bool openWithDefaultViewer();
    // Closes the sheet.
    Q_INVOKABLE void close();

signals:
    void statusChanged();

private:
    void setStatus(const QString& status);

    Services services_;
    QList<QByteArray> items_;
    QString status_;
};

} // namespace platform
