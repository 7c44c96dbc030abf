import QtQuick

// The keyboard shortcuts of the main screen. Each one does what the user's
// click or key does on the control it stands for, through the control's own
// gesture, so the model decides as it would for the click.
//
//   Enter        Done, while the text field is being edited
//   Escape       leave display mode, or cancel the editing layout: the field
//                goes back to the line's confirmed text and nothing is saved
//   F11          enter or leave display mode
//   Ctrl+1/2     pick line 1 or line 2 (on the main screen, as the buttons)
//   Ctrl+Q       quit
//
// A focused button, switch, segment or list row keeps Enter and Space for
// itself (see KeyRouting): Enter presses what the keyboard is on.
Item {
    id: root

    required property QtObject mainView

    function find(view, name) {
        if (!view)
            return null
        if (view.name === name)
            return view
        const subviews = view.subviews
        for (let i = 0; i < subviews.length; ++i) {
            const found = find(subviews[i], name)
            if (found)
                return found
        }
        return null
    }

    readonly property QtObject field: find(mainView, "TBDisplayed")
    readonly property QtObject touchButton: find(mainView, "touchButton")
    readonly property QtObject displayButton: find(mainView, "displayButton")
    readonly property QtObject l1Button: find(mainView, "l1Button")
    readonly property QtObject l2Button: find(mainView, "l2Button")
    readonly property QtObject emoButton: find(mainView, "emoButton")

    readonly property bool showingDisplay: touchButton !== null && !touchButton.hidden
    readonly property bool editingLayout: (field !== null && field.editing)
                                          || (emoButton !== null && emoButton.alpha > 0)

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.field !== null && root.field.editing && !root.showingDisplay
        onActivated: root.field.userPressReturn()
    }

    Shortcut {
        sequence: "Escape"
        enabled: root.showingDisplay || root.editingLayout
        onActivated: {
            if (root.showingDisplay) {
                root.touchButton.tap()
            } else if (root.field) {
                root.field.userCancelEditing()
            }
        }
    }

    Shortcut {
        sequence: "F11"
        onActivated: {
            if (root.showingDisplay)
                root.touchButton.tap()
            else if (root.displayButton)
                root.displayButton.tap()
        }
    }

    Shortcut {
        sequence: "Ctrl+1"
        enabled: root.l1Button !== null && !root.showingDisplay
        onActivated: root.l1Button.tap()
    }

    Shortcut {
        sequence: "Ctrl+2"
        enabled: root.l2Button !== null && !root.showingDisplay
        onActivated: root.l2Button.tap()
    }

    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: Qt.quit()
    }
}
