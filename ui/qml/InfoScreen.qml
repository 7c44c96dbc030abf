import QtQuick
import Lumino

// The info screen: its description's views, drawn like the main screen's.
// It is modal: the keyboard stays on it, and Enter or Escape presses Done,
// its one way back.
ModalScope {
    id: screen
    objectName: "infoScreen"
    // Opened from the keyboard, it starts on Done, which Enter presses.
    initialFocus: "doneButton"
    property QtObject controller: null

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
    readonly property QtObject doneButton: find(controller ? controller.rootView : null, "doneButton")

    onAccepted: if (doneButton) doneButton.tap()
    onCancelled: if (doneButton) doneButton.tap()

    ViewItem {
        view: screen.controller ? screen.controller.rootView : null
    }
}
