#pragma once
// The keyboard's commands on the main screen. Each one does what the click
// on the control it stands for does, through that control's own gesture, so
// the controller decides as it would for the click:
//
//   Enter      Done, while the text field is being edited
//   Escape     leave display mode, or cancel the editing layout
//   F11        enter or leave display mode
//   Ctrl+1/2   pick line 1 or line 2 (not while the sign shows)
//   Ctrl+Z     bring back the last deleted saved message
//
//   MainScreenShortcuts shortcuts;
//   shortcuts.attach(controller);   // once its outlets are wired

#include "platform/ShortcutCommands.h"

#include <QPointer>

namespace lumino {

class ViewController;

class MainScreenShortcuts final : public platform::ShortcutCommands {
    Q_OBJECT
public:
    using ShortcutCommands::ShortcutCommands;

    // Follows `controller`'s field, buttons and emoji layout from now on.
    void attach(ViewController& controller);

    bool canConfirmEditing() const override;
    bool canCancel() const override;
    bool canSelectLine() const override;
    bool canUndoDelete() const override;

    void confirmEditing() override;
    // Leaves display mode when it shows; otherwise the field goes back to the
    // line's confirmed text and nothing is saved.
    void cancel() override;
    void toggleDisplayMode() override;
    void selectLine(int line) override;
    void undoDelete() override;

private:
    // The sign shows while its full-screen button does.
    bool showingDisplay() const;
    // The field is being edited, or the emoji palettes still show.
    bool inEditingLayout() const;

    QPointer<ViewController> vc_;
};

} // namespace lumino
