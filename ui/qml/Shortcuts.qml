import QtQuick

// The keyboard shortcuts of the main screen. Each one does what the user's
// click or key does on the control it stands for, through the control's own
// gesture, so the model decides as it would for the click.
//
//   Enter        Done, while the text field is being edited
//   Escape       leave display mode, or leave the editing layout keeping the
//                line's text (the field goes back to it and is confirmed)
//   F11          enter or leave display mode
//   Ctrl+1/2     pick line 1 or line 2 (on the main screen, as the buttons)
//   Ctrl+Q       quit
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
    readonly property QtObject preview1: find(mainView, "subScrollingLabel")
    readonly property QtObject preview2: find(mainView, "subScrollingLabel2")

    readonly property bool showingDisplay: touchButton !== null && !touchButton.hidden
    readonly property bool editingLayout: (field !== null && field.editing)
                                          || (emoButton !== null && emoButton.alpha > 0)
    // The selected line's button carries the filled triangle.
    readonly property bool line2Selected: l2Button !== null && l2Button.title.startsWith("\u25B6")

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
                const preview = root.line2Selected ? root.preview2 : root.preview1
                if (preview)
                    root.field.userEditText(preview.text)
                root.field.userPressReturn()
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
