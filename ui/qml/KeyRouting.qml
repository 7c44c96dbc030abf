pragma Singleton
import QtQuick

// Which keys a focused control keeps for itself instead of letting a
// window shortcut (Enter is Done while editing) take them.
QtObject {
    function pressesControl(key) {
        return key === Qt.Key_Return || key === Qt.Key_Enter || key === Qt.Key_Space
    }
}
