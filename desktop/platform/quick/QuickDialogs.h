#pragma once
// Whether Qt Quick's own dialogs can be shown. Where the desktop offers no
// native file dialog, Qt Quick loads one written in QML; when a module it
// imports is missing, Qt 6.4 crashes on open() instead of failing. QML asks
// here first and shows the reason instead of opening a dialog that cannot load.
//
//   const problem = QuickDialogs.fileDialogProblem()
//   if (problem.length > 0) controller.reportUnavailable(problem)
//   else saveDialog.open()

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

namespace platform {

class QuickDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // "" when the file dialog can be shown; otherwise why it cannot, in a
    // sentence a person can act on, with the loader's first error.
    Q_INVOKABLE QString fileDialogProblem() const;
    // Where a save dialog opens: the user's Pictures folder, or the home
    // folder when there is none (never the process's working folder).
    Q_INVOKABLE QUrl saveFolder() const;

    // The QML file Qt Quick draws its file dialog with (Qt 6's own path).
    static QUrl fileDialogImplementation();
};

} // namespace platform
