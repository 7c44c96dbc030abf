#pragma once
// Shows alerts and action sheets as modal dialogs in the window: the screen
// watches `current` and answers through the alert's `clickButton`.

#include "platform/AlertView.h"

#include <QList>
#include <QObject>

namespace platform {

class DesktopAlertPresenter final : public QObject, public AlertPresenter {
    Q_OBJECT
    // The alert or action sheet on screen, or null.
    Q_PROPERTY(QObject* current READ current NOTIFY currentChanged)
    Q_PROPERTY(bool currentIsActionSheet READ currentIsActionSheet NOTIFY currentChanged)
public:
    using QObject::QObject;

    void show(AlertView* alert) override;
    void show(ActionSheet* sheet) override;
    QObject* current() const { return queue_.isEmpty() ? nullptr : queue_.first(); }
    bool currentIsActionSheet() const { return qobject_cast<ActionSheet*>(current()) != nullptr; }

signals:
    void currentChanged();

private:
    void enqueue(QObject* item);
    void finished(QObject* item);
    QList<QObject*> queue_;
};

} // namespace platform
