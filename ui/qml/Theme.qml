pragma Singleton
import QtQuick

// The LED-sign look shared by the controls.
QtObject {
    readonly property color accent: Qt.rgba(0, 122 / 255, 1, 1)
    readonly property color ground: "#050b18"
    readonly property color panel: "#0b1426"
    readonly property color text: "#d7e3ff"
    readonly property color dimText: "#7f8fb3"
    readonly property string uiFont: "DejaVu Sans"
    // The keyboard focus ring: bright against the dark panels and the accent.
    readonly property color focus: "#ffd23f"

    // A resource path of the platform (":/...") as a QML address.
    function url(path) {
        if (!path || path.length === 0)
            return ""
        return path.startsWith(":") ? "qrc" + path : path
    }
}
