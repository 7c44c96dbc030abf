import QtQuick
import QtQuick.Window

// The sign in a window of its own, full screen on the screen chosen for it,
// while the main window stays usable on its own screen. A click on the sign
// leaves display mode, as in the main window.
Window {
    id: window
    objectName: "signWindow"

    required property QtObject sign

    color: "#000000"
    title: "Lumino sign"
    flags: Qt.FramelessWindowHint

    ViewItem {
        view: window.sign
        host: "sign"
    }
}
