import QtQuick

// The keyboard shortcuts of the main screen. Each one asks the screen's
// commands (MainScreenShortcuts), which decide what it means:
//
//   Enter        Done, while the text field is being edited
//   Escape       leave display mode, or cancel the editing layout: the field
//                goes back to the line's confirmed text and nothing is saved
//   F11          enter or leave display mode
//   Ctrl+1/2     pick line 1 or line 2 (on the main screen, as the buttons;
//                not while the text is being edited, when the buttons are
//                faded out: Done or Escape first)
//   Ctrl+Z       bring back the last deleted saved message
//   Ctrl+Q       quit
//
// A focused button, switch, segment or list row keeps Enter and Space for
// itself (see KeyRouting): Enter presses what the keyboard is on.
Item {
    id: root

    required property QtObject commands

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.commands.canConfirmEditing
        onActivated: root.commands.confirmEditing()
    }

    Shortcut {
        sequence: "Escape"
        enabled: root.commands.canCancel
        onActivated: root.commands.cancel()
    }

    Shortcut {
        sequence: "F11"
        onActivated: root.commands.toggleDisplayMode()
    }

    Shortcut {
        sequence: "Ctrl+1"
        enabled: root.commands.canSelectLine
        onActivated: root.commands.selectLine(1)
    }

    Shortcut {
        sequence: "Ctrl+2"
        enabled: root.commands.canSelectLine
        onActivated: root.commands.selectLine(2)
    }

    Shortcut {
        sequence: "Ctrl+Z"
        enabled: root.commands.canUndoDelete
        onActivated: root.commands.undoDelete()
    }

    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: Qt.quit()
    }
}
