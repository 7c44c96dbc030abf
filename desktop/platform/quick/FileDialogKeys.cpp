/*
 * Filters the window's key presses while the dialog is open and turns a plain Enter into a click
 * of Space on a button. Opening queues a call that focuses the name field and selects its text.
 * The field and the accept button are searched for anew in the window's item tree whenever they
 * are needed, so no pointer to a dialog item is kept between events.
 */
#include "FileDialogKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <functional>

namespace platform {

namespace {

// Depth first, a parent before its children, and the first match wins. An invisible item ends the
// search of its whole branch.
QQuickItem* findVisible(QQuickItem* root, const std::function<bool(QQuickItem*)>& match)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (match(root))
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findVisible(child, match))
            return found;
    return nullptr;
}

// True for the item itself too; false when either is null, as when nothing in the window has the
// focus.
bool inside(const QQuickItem* item, const QQuickItem* outer)
{
    return item && outer && (item == outer || outer->isAncestorOf(item));
}

void pressWithSpace(QQuickItem* button)
{
    // The buttons of Qt Quick Controls take Space: Enter presses them with
    // the same key click.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &up);
}

} // namespace

FileDialogKeys::~FileDialogKeys()
{
    if (window_)
        window_->removeEventFilter(this);
}

void FileDialogKeys::setWindow(QQuickWindow* window)
{
    if (window_ == window)
        return;
    if (window_)
        window_->removeEventFilter(this);
    window_ = window;
    if (window_)
        window_->installEventFilter(this);
    emit windowChanged();
}

void FileDialogKeys::setOpen(bool open)
{
    if (open_ == open)
        return;
    open_ = open;
    emit openChanged();
    if (open_)
        // Once the dialog has laid out its items.
        QMetaObject::invokeMethod(this, &FileDialogKeys::focusNameField, Qt::QueuedConnection);
}

void FileDialogKeys::setAcceptLabel(const QString& label)
{
    if (acceptLabel_ == label)
        return;
    acceptLabel_ = label;
    emit acceptLabelChanged();
}

QQuickItem* FileDialogKeys::nameField() const
{
    if (!window_)
        return nullptr;
    return findVisible(window_->contentItem(),
                       [](QQuickItem* item) { return item->objectName() == u"fileNameTextField"; });
}

QQuickItem* FileDialogKeys::acceptButton() const
{
    // An empty label would otherwise match the first visible button without text.
    if (!window_ || acceptLabel_.isEmpty())
        return nullptr;
    return findVisible(window_->contentItem(), [this](QQuickItem* item) {
        return item->inherits("QQuickAbstractButton") && item->property("text").toString() == acceptLabel_;
    });
}

void FileDialogKeys::focusNameField()
{
    // The call was queued, so the dialog may have closed in the meantime.
    if (!open_)
        return;
    if (QQuickItem* field = nameField()) {
        field->forceActiveFocus(Qt::TabFocusReason);
        QMetaObject::invokeMethod(field, "selectAll");
    }
}

bool FileDialogKeys::eventFilter(QObject* watched, QEvent* event)
{
    // The event's type first: a window being destroyed sends events while
    // it is no longer a QQuickWindow, and the pointer must not be read then.
    if (!open_ || event->type() != QEvent::KeyPress || watched != window_)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the number pad carries KeypadModifier and counts as plain; Shift+Return does not
    // and passes on.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    QQuickItem* focused = window_->activeFocusItem();
    QQuickItem* field = nameField();
    if (field && inside(focused, field)) {
        // The field takes its Enter first: it finishes the name.
        QCoreApplication::sendEvent(focused, event);
        // Looked up after the field has handled Enter, so the enabled state is the one that
        // follows from the finished name.
        QQuickItem* save = acceptButton();
        if (save && save->isEnabled())
            pressWithSpace(save);
        // The field already had this event: passing it on would deliver Enter twice, even when no
        // button was pressed.
        return true;
    }
    if (focused && focused->inherits("QQuickAbstractButton") && focused->isEnabled()) {
        pressWithSpace(focused);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
