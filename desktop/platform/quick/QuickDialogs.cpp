/*
 * Tells whether a save dialog can open and in which folder, by compiling the QML that Qt would
 * load and reading its errors, without creating a dialog.
 */
#include "QuickDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QStandardPaths>
#include <QQmlError>

namespace platform {

QUrl QuickDialogs::fileDialogImplementation()
{
    return QUrl(QStringLiteral("qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/FileDialog.qml"));
}

QString QuickDialogs::fileDialogProblem() const
{
    QQmlEngine* engine = qmlEngine(this);
    // An object with no QML engine has nothing to compile with, so this counts as a problem too.
    if (!engine)
        return QStringLiteral("The save dialog is not available.");
    // Compiling is enough: a missing import fails here exactly as it would
    // when Qt creates the dialog. The engine caches the result.
    QQmlComponent component(engine, fileDialogImplementation(), QQmlComponent::PreferSynchronous);
    if (!component.isError())
        return {};
    const QList<QQmlError> errors = component.errors();
    // first() must not be called on an empty list, hence the fallback text.
    const QString reason = errors.isEmpty() ? QStringLiteral("unknown error") : errors.first().description();
    return QStringLiteral("The save dialog could not be loaded (%1). Use Copy or Open in Viewer instead.")
        .arg(reason);
}

QUrl QuickDialogs::saveFolder() const
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The standard path can name a folder that does not exist.
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return QUrl::fromLocalFile(pictures);
    return QUrl::fromLocalFile(QDir::homePath());
}

} // namespace platform
