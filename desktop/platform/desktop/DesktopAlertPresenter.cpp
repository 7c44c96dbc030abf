#include "DesktopAlertPresenter.h"

namespace platform {

void DesktopAlertPresenter::show(AlertView* alert)
{
    connect(alert, &AlertView::dismissed, this, [this, alert] { finished(alert); });
    enqueue(alert);
}

void DesktopAlertPresenter::show(ActionSheet* sheet)
{
    connect(sheet, &ActionSheet::dismissed, this, [this, sheet] { finished(sheet); });
    enqueue(sheet);
}

void DesktopAlertPresenter::enqueue(QObject* item)
{
    if (!item->parent())
        item->setParent(this);
    queue_.append(item);
    if (queue_.size() == 1)
        emit currentChanged();
}

void DesktopAlertPresenter::finished(QObject* item)
{
    const bool wasCurrent = current() == item;
    queue_.removeOne(item);
    // An alert whose delegate is its own owner (the rating prompt) may be
    // deleted by it; otherwise the presenter disposes of it.
    if (item->parent() == this)
        item->deleteLater();
    if (wasCurrent)
        emit currentChanged();
}

} // namespace platform
