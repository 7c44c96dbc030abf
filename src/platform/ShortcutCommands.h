#pragma once
// What the main window's keyboard shortcuts ask of the screen under them.
// The window binds each shortcut's availability to the properties and calls
// the commands on activation; the screen decides what each one means, so no
// view is looked up by name in the interface.
//
//   Shortcut { sequence: "Escape"; enabled: shortcuts.canCancel; onActivated: shortcuts.cancel() }

#include <QObject>

namespace platform {

class ShortcutCommands : public QObject {
    Q_OBJECT
    // Enter is Done: while the field is being edited.
    Q_PROPERTY(bool canConfirmEditing READ canConfirmEditing NOTIFY availabilityChanged)
    // Escape: while there is something to leave or cancel.
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY availabilityChanged)
    // Ctrl+1, Ctrl+2: while the line buttons can be reached.
    Q_PROPERTY(bool canSelectLine READ canSelectLine NOTIFY availabilityChanged)
    // Ctrl+Z: on the main screen at rest (a text being edited keeps its own undo).
    Q_PROPERTY(bool canUndoDelete READ canUndoDelete NOTIFY availabilityChanged)
public:
    using QObject::QObject;

    virtual bool canConfirmEditing() const = 0;
    virtual bool canCancel() const = 0;
    virtual bool canSelectLine() const = 0;
    virtual bool canUndoDelete() const { return false; }

    Q_INVOKABLE virtual void confirmEditing() = 0;
    Q_INVOKABLE virtual void cancel() = 0;
    // Enters display mode, or leaves it when it shows.
    Q_INVOKABLE virtual void toggleDisplayMode() = 0;
    // `line` is 1 or 2; any other is ignored.
    Q_INVOKABLE virtual void selectLine(int line) = 0;
    // Brings the last deleted saved message back; nothing when none was deleted.
    Q_INVOKABLE virtual void undoDelete() {}

signals:
    void availabilityChanged();
};

} // namespace platform
