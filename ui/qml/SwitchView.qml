import QtQuick

// An on/off switch; a click toggles it through the model.
Item {
    id: sw
    required property QtObject model

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: sw.model.on ? sw.model.tintColor : "#2a3550"
        border.color: sw.model.tintColor
        border.width: 1
        Behavior on color { ColorAnimation { duration: sw.model.animated ? 150 : 0 } }
    }
    Rectangle {
        width: parent.height - 4
        height: width
        radius: width / 2
        y: 2
        x: sw.model.on ? parent.width - width - 2 : 2
        // Every switch draws the same knob: a tint on one knob only would
        // make two neighbouring switches look like different kinds.
        color: "#f4f6fb"
        border.color: "#5a6a8a"
        border.width: 1
        Behavior on x { NumberAnimation { duration: sw.model.animated ? 150 : 0 } }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: sw.model.userToggle()
    }
}
