#pragma once
// Tells whether an item's focus is keyboard focus: it came by Tab,
// Shift+Tab or a shortcut, or a key has been pressed on the item since
// (not for a text entry, where keys type rather than navigate). A
// click or code that gives the focus does not count, so a focus ring drawn
// from `visualFocus` shows only while the keyboard is in use (the Qt Quick
// Controls have this built in; plain items, a list, a text editor, do not).
//
//   FocusWatch { id: watch; target: list }
//   FocusFrame { shown: watch.visualFocus }

#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace platform {

class FocusWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool visualFocus READ visualFocus NOTIFY visualFocusChanged)
    Q_PROPERTY(bool textEntry MEMBER textEntry_ NOTIFY textEntryChanged)
public:
    explicit FocusWatch(QObject* parent = nullptr);
    ~FocusWatch() override;

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);
    bool visualFocus() const { return visualFocus_; }

signals:
    void targetChanged();
    void textEntryChanged();
    void visualFocusChanged();
    // The target took the active focus; `byKeyboard` when Tab, Shift+Tab or
    // a shortcut brought it.
    void focusIn(bool byKeyboard);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setVisualFocus(bool visual);

    QPointer<QQuickItem> target_;
    bool visualFocus_ = false;
    bool textEntry_ = false;
};

} // namespace platform
