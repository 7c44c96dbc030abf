pragma Singleton
import QtQuick

// Which QML file draws a presented screen of a given name.
QtObject {
    readonly property var sources: ({
        "FlipSide": "InfoScreen.qml",
        "MailComposer": "MailComposerSheet.qml",
        "Activity": "ActivitySheet.qml",
        "Remote": "PairingSheet.qml"
    })

    function sourceFor(name) {
        return sources[name] !== undefined ? sources[name] : ""
    }
}
