import QtQuick

// The info screen: its description's views, drawn like the main screen's.
Item {
    id: screen
    objectName: "infoScreen"
    property QtObject controller: null

    ViewItem {
        view: screen.controller ? screen.controller.rootView : null
    }
}
