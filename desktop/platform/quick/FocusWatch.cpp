/*
 * Watches one item through an event filter and its activeFocusChanged signal, and derives
 * visualFocus from them. A focus-in sets it by the reason, a key press can turn it on later, and
 * losing the active focus clears it.
 */
#include "FocusWatch.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace platform {

FocusWatch::FocusWatch(QObject* parent) : QObject(parent) {}

FocusWatch::~FocusWatch()
{
    if (target_)
        target_->removeEventFilter(this);
}

void FocusWatch::setTarget(QQuickItem* target)
{
    if (target_ == target)
        return;
    if (target_) {
        target_->removeEventFilter(this);
        // The lambda below reads target_, not its sender, so a connection left on the old item
        // would act on the new one.
        disconnect(target_, nullptr, this, nullptr);
    }
    target_ = target;
    if (target_) {
        target_->installEventFilter(this);
        // Not the focus-out event: a focus scope (a list) hands the focus
        // on to a child of its own, and the keyboard is still there.
        connect(target_, &QQuickItem::activeFocusChanged, this, [this] {
            if (target_ && !target_->hasActiveFocus())
                setVisualFocus(false);
        });
    }
    // A new target starts without visual focus, even if it already has the focus.
    setVisualFocus(false);
    emit targetChanged();
}

void FocusWatch::setVisualFocus(bool visual)
{
    if (visualFocus_ == visual)
        return;
    visualFocus_ = visual;
    emit visualFocusChanged();
}

bool FocusWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != target_)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                                || reason == Qt::ShortcutFocusReason;
        setVisualFocus(byKeyboard);
        emit focusIn(byKeyboard);
        break;
    }
    case QEvent::KeyPress:
        if (target_->hasActiveFocus() && !textEntry_)
            setVisualFocus(true);
        break;
    default:
        break;
    }
    // The filter only observes: the target still gets its events.
    return false;
}

} // namespace platform
