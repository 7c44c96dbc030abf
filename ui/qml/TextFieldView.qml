import QtQuick
import QtQuick.Controls.Basic as Basic

// The text field: typing edits the model's text; Return or Enter is Done.
Basic.TextField {
    id: field
    required property QtObject model

    text: model.text
    placeholderText: model.placeholder
    color: model.textColor
    placeholderTextColor: "#8a8a8a"
    font.family: "Verdana"
    font.pixelSize: 20
    selectByMouse: true
    leftPadding: 10

    background: Rectangle {
        color: "#f4f7ff"
        radius: field.model.layer.cornerRadius
        border.color: field.model.layer.borderWidth > 0 ? field.model.layer.borderColor : Theme.accent
        border.width: Math.max(1, field.model.layer.borderWidth)
    }

    onTextEdited: model.userEditText(text)
    onActiveFocusChanged: if (activeFocus) model.userBeginEditing()
    Keys.onReturnPressed: model.userPressReturn()
    Keys.onEnterPressed: model.userPressReturn()

    Connections {
        target: field.model
        function onEditingChanged() {
            if (!field.model.editing && field.activeFocus)
                field.focus = false
        }
    }
}
