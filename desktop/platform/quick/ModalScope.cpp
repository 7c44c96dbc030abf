#include "ModalScope.h"

#include "InputMode.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

namespace platform {

namespace {

// How many modal scopes cover a layer, kept on the layer itself.
constexpr char kCoverCount[] = "_luminoCoverCount";

// The modal scopes in the order they became modal: the last one is on top.
QList<ModalScope*>& modalStack()
{
    static QList<ModalScope*> stack;
    return stack;
}

// The first visible item under `root` named `name`.
QQuickItem* findVisibleNamed(QQuickItem* root, const QString& name)
{
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = findVisibleNamed(child, name))
            return found;
    }
    return nullptr;
}

// In a popup of the window's overlay: a dialog opened over the scope.
bool inPopup(const QQuickItem* item)
{
    for (; item; item = item->parentItem())
        if (item->inherits("QQuickOverlay") || item->inherits("QQuickPopupItem"))
            return true;
    return false;
}

bool isTab(const QKeyEvent* key, bool* forward)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
        *forward = false;
        return true;
    }
    if (key->key() == Qt::Key_Tab) {
        *forward = true;
        return true;
    }
    return false;
}

} // namespace

ModalScope::ModalScope(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemIsFocusScope);
}

ModalScope::~ModalScope()
{
    // No focus is moved here: the window may be tearing down its items.
    cover(false);
    modalStack().removeAll(this);
    if (window_)
        window_->removeEventFilter(this);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void ModalScope::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    emit activeChanged();
    updateModal();
}

void ModalScope::componentComplete()
{
    QQuickItem::componentComplete();
    updateModal();
}

void ModalScope::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        // Leaving a window: the focus goes back while that window is known.
        if (window_ && data.window != window_)
            setModal(false);
        watchWindow(data.window);
        updateModal();
    } else if (change == ItemVisibleHasChanged) {
        updateModal();
    }
}

void ModalScope::updateModal()
{
    setModal(active_ && isVisible() && window_ && isComponentComplete());
}

void ModalScope::setModal(bool modal)
{
    if (modal_ == modal)
        return;
    modal_ = modal;
    modalStack().removeAll(this);
    if (modal)
        modalStack().append(this);
    focusInside_ = nullptr;
    // The shortcut check goes straight to the focused item, never through
    // the window or the item's parents: only an application filter sees it.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (modal)
            app->installEventFilter(this);
        else
            app->removeEventFilter(this);
    }
    QQuickItem* focused = window_ ? window_->activeFocusItem() : nullptr;
    const bool focusInside = focused && (focused == this || isAncestorOf(focused));
    if (modal) {
        focusBefore_ = (focused && !focusInside && focused != window_->contentItem()) ? focused : nullptr;
        forceActiveFocus(Qt::PopupFocusReason);
        // Once the focus is inside: hiding the layers drops no focus of theirs.
        cover(true);
        if (focusOnOpen_ && InputMode::keyboardWasLast())
            // Once its content has been made for what it shows.
            QMetaObject::invokeMethod(this, &ModalScope::focusInitialControl, Qt::QueuedConnection);
    } else {
        // Before the focus goes back: it goes back to a control that shows.
        cover(false);
        QQuickItem* back = focusBefore_;
        focusBefore_ = nullptr;
        // Only the focus this scope took is given back; hiding may already
        // have dropped it, and then nobody else has it either.
        const bool focusFree = focusInside || !focused || focused == window_->contentItem();
        if (focusFree && back && back->window() == window_ && back->isVisible() && back->isEnabled())
            back->forceActiveFocus(InputMode::keyboardWasLast() ? Qt::TabFocusReason : Qt::PopupFocusReason);
        else if (focusInside)
            setFocus(false);
    }
    emit modalChanged();
}

QList<QQuickItem*> ModalScope::covers() const
{
    QList<QQuickItem*> items;
    for (const QPointer<QQuickItem>& item : covers_)
        if (item)
            items.append(item);
    return items;
}

void ModalScope::setCovers(const QList<QQuickItem*>& covers)
{
    const bool covering = covering_;
    cover(false);
    covers_.clear();
    for (QQuickItem* item : covers)
        covers_.append(item);
    cover(covering);
    emit coversChanged();
}

void ModalScope::cover(bool covering)
{
    if (covering_ == covering)
        return;
    covering_ = covering;
    for (const QPointer<QQuickItem>& item : covers_) {
        if (!item)
            continue;
        const int count = item->property(kCoverCount).toInt() + (covering ? 1 : -1);
        item->setProperty(kCoverCount, count);
        item->setVisible(count <= 0);
    }
}

void ModalScope::watchWindow(QQuickWindow* window)
{
    if (window_ == window)
        return;
    if (window_)
        window_->removeEventFilter(this);
    QObject::disconnect(focusWatch_);
    window_ = window;
    if (window_) {
        window_->installEventFilter(this);
        focusWatch_ = connect(window_, &QQuickWindow::activeFocusItemChanged, this, &ModalScope::focusMoved);
    }
}

void ModalScope::focusInitialControl()
{
    // Only while the focus still rests on the scope itself.
    if (!modal_ || !window_ || window_->activeFocusItem() != this)
        return;
    QQuickItem* within = initialFocus_.isEmpty() ? nullptr : findVisibleNamed(this, initialFocus_);
    if (!within)
        within = this;
    if (within != this && within->activeFocusOnTab()) {
        within->forceActiveFocus(Qt::TabFocusReason);
        return;
    }
    // The first stop of the window's tab chain inside it.
    int steps = 0;
    for (QQuickItem* next = within->nextItemInFocusChain(true); next && next != within && ++steps < 10000;
         next = next->nextItemInFocusChain(true)) {
        if (next != this && within->isAncestorOf(next)) {
            next->forceActiveFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void ModalScope::focusMoved()
{
    if (!modal_ || takingBack_ || modalStack().isEmpty() || modalStack().last() != this || !window_)
        return;
    QQuickItem* focused = window_->activeFocusItem();
    if (focused && (focused == this || isAncestorOf(focused))) {
        focusInside_ = focused;
        return;
    }
    if (focused && inPopup(focused))
        return;
    // Back from a child dialog, or the focus went behind: it comes back.
    takingBack_ = true;
    if (focusInside_ && focusInside_->window() == window_ && focusInside_->isVisible() && focusInside_->isEnabled())
        focusInside_->forceActiveFocus(Qt::PopupFocusReason);
    else
        forceActiveFocus(Qt::PopupFocusReason);
    takingBack_ = false;
}

bool ModalScope::holdsFocus() const
{
    QQuickItem* focused = window_ ? window_->activeFocusItem() : nullptr;
    for (QQuickItem* item = focused; item; item = item->parentItem()) {
        if (item == this)
            return true;
        if (auto* inner = qobject_cast<ModalScope*>(item); inner && inner->isModal())
            return false;
    }
    return false;
}

bool ModalScope::eventFilter(QObject* watched, QEvent* event)
{
    // Tab is taken before the window delivers it: the focused item would
    // otherwise move the focus along the whole window's chain.
    if (event->type() == QEvent::KeyPress && modal_ && watched == window_) {
        bool forward = true;
        if (isTab(static_cast<QKeyEvent*>(event), &forward) && holdsFocus()) {
            moveFocus(forward);
            return true;
        }
    }
    // A control inside (a button, a field) that does not claim a key
    // itself would let a shortcut of the screen behind take it.
    if (event->type() == QEvent::ShortcutOverride && modal_ && watched != this) {
        auto* item = qobject_cast<QQuickItem*>(watched);
        if (item && item->window() == window_ && holdsFocus()
            && !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Quit)) {
            event->accept();
            return true;
        }
    }
    return QQuickItem::eventFilter(watched, event);
}

void ModalScope::moveFocus(bool forward)
{
    QQuickItem* start = window_->activeFocusItem();
    // The window's chain is a ring; the first item inside this scope after
    // the focused one is the next stop. If there is none, the focus stays.
    QQuickItem* first = nullptr;
    for (QQuickItem* next = start->nextItemInFocusChain(forward); next && next != start && next != first;
         next = next->nextItemInFocusChain(forward)) {
        if (!first)
            first = next;
        if (next == this || isAncestorOf(next)) {
            next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool ModalScope::event(QEvent* event)
{
    // Claiming the shortcut keys here keeps the shortcuts of the screen
    // behind from firing; the key then comes to the focused item and to us.
    if (event->type() == QEvent::ShortcutOverride && modal_
        && !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Quit)) {
        event->accept();
        return true;
    }
    return QQuickItem::event(event);
}

void ModalScope::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modal_ && modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!pressFocusedButton())
                emit accepted();
            event->accept();
            return;
        case Qt::Key_Escape:
            emit cancelled();
            event->accept();
            return;
        default:
            break;
        }
    }
    QQuickItem::keyPressEvent(event);
}

bool ModalScope::pressFocusedButton()
{
    QQuickItem* focused = window_ ? window_->activeFocusItem() : nullptr;
    if (!focused || focused == this || !focused->isEnabled() || !focused->inherits("QQuickAbstractButton"))
        return false;
    // The buttons of Qt Quick Controls take Space, not Enter: Enter presses
    // them with the same key click, so checkable ones and autorepeat behave
    // as for Space.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(focused, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(focused, &up);
    return true;
}

} // namespace platform
