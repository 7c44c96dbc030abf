#pragma once
// A focus scope for a modal alert, sheet or screen: while it is modal (active
// and visible) the keyboard stays inside it.
//
//   ModalScope {
//       active: presenter.current !== null
//       onAccepted: current.clickButton(current.defaultButtonIndex)
//       onCancelled: current.clickButton(0)
//   }
//
// - When it turns modal it takes the active focus (its child with `focus:
//   true`, or itself) and remembers where the focus was; when it stops being
//   modal the focus goes back there.
// - Tab and Shift+Tab move among its own tab-focusable items and wrap around;
//   they never reach an item behind it.
// - Enter or Return presses the focused button, or else sends `accepted`
//   (the default button); Escape sends `cancelled` (the cancel button). A
//   focused item that takes the key itself (a multi-line text, say) keeps it.
// - Window shortcuts behind it do not fire while the focus is inside, except
//   the application's Quit.
// - Opened while the keyboard was the last input (see InputMode), it puts
//   the focus on a control at once, so the ring shows where the keyboard
//   is: the item named `initialFocus` (or the first one Tab reaches in it),
//   or, when `initialFocus` is empty, its first tab stop; `focusOnOpen:
//   false` leaves the focus on the scope itself.
// - While it is the topmost modal scope, a focus that leaves it for the
//   screen behind comes back to where it was inside: a child dialog (a
//   popup of the window's overlay) may take the focus, and when it closes
//   the keyboard is on this scope again, however it closed.
// - The layers it `covers` are hidden while it is modal, so that neither a
//   screen reader nor the keyboard finds what a sighted user cannot reach;
//   the window draws a picture of them instead (a ShaderEffectSource). A
//   layer covered by several scopes shows again when the last one closes.

#include <QPointer>
#include <QQuickItem>

class QQuickWindow;

namespace platform {

class ModalScope : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    // Active and visible: it holds the keyboard.
    Q_PROPERTY(bool modal READ isModal NOTIFY modalChanged)
    Q_PROPERTY(QList<QQuickItem*> covers READ covers WRITE setCovers NOTIFY coversChanged)
    Q_PROPERTY(QString initialFocus MEMBER initialFocus_ NOTIFY initialFocusChanged)
    Q_PROPERTY(bool focusOnOpen MEMBER focusOnOpen_ NOTIFY focusOnOpenChanged)
public:
    explicit ModalScope(QQuickItem* parent = nullptr);
    ~ModalScope() override;

    bool isActive() const { return active_; }
    void setActive(bool active);
    bool isModal() const { return modal_; }
    QList<QQuickItem*> covers() const;
    void setCovers(const QList<QQuickItem*>& covers);

signals:
    void activeChanged();
    void modalChanged();
    void coversChanged();
    void initialFocusChanged();
    void focusOnOpenChanged();
    void accepted();
    void cancelled();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void componentComplete() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateModal();
    void setModal(bool modal);
    void watchWindow(QQuickWindow* window);
    // The focused item is in this scope and in no modal scope nested in it.
    bool holdsFocus() const;
    void moveFocus(bool forward);
    bool pressFocusedButton();
    // Hides or shows again the covered layers.
    void cover(bool covering);
    // The window's focus moved: kept inside while this scope is on top.
    void focusMoved();
    // Opened from the keyboard: the focus goes to a control inside.
    void focusInitialControl();

    bool active_ = true;
    bool modal_ = false;
    QPointer<QQuickWindow> window_;
    QPointer<QQuickItem> focusBefore_;
    QList<QPointer<QQuickItem>> covers_;
    // The last item inside that had the focus.
    QPointer<QQuickItem> focusInside_;
    QMetaObject::Connection focusWatch_;
    bool takingBack_ = false;
    QString initialFocus_;
    bool focusOnOpen_ = true;
    bool covering_ = false;
};

} // namespace platform
