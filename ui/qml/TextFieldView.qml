import QtQuick
import Lumino

// The text field: it shows the model's text (a binding) and hands each edit
// to the model (userEditText), which keeps it to one line and to the field's
// length; Return or Enter is Done.
// A click begins editing (the editing layout opens); focus that Tab brings
// does not, so Tab can pass the field on its way round the screen: typing,
// Enter or a click then begins editing. After Done or Escape the keyboard
// keeps its place in the field.
// One line drawn by a text editor rather than a TextInput, whose one font
// would draw emoji as outlines: here emoji runs take the colour emoji font
// by the rule the labels use, and the text itself stays plain.
Rectangle {
    id: field
    required property QtObject model
    required property string accessibleName
    // The editor, for focus and tests.
    readonly property alias editor: edit

    color: "#f4f7ff"
    radius: model.layer.cornerRadius
    border.color: model.layer.borderWidth > 0 ? model.layer.borderColor : Theme.accent
    border.width: Math.max(1, model.layer.borderWidth)

    // A click in the margins edits too.
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onPressed: {
            edit.forceActiveFocus(Qt.MouseFocusReason)
            field.model.userBeginEditing()
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        clip: true
        interactive: false
        // Room for the caret after the last letter.
        contentWidth: Math.max(width, edit.implicitWidth + 2)
        contentHeight: height

        // Scrolls sideways so the caret stays in view, as a line edit does.
        function keepVisible(r) {
            if (r.x < contentX)
                contentX = r.x
            else if (r.x + r.width > contentX + width)
                contentX = r.x + r.width - width
        }

        TextEdit {
            id: edit
            objectName: "textFieldEditor"
            width: flick.contentWidth
            height: flick.height
            verticalAlignment: TextEdit.AlignVCenter
            wrapMode: TextEdit.NoWrap
            textFormat: TextEdit.PlainText
            color: field.model.textColor
            selectionColor: Theme.accent
            selectedTextColor: "white"
            font.family: "Verdana"
            font.pixelSize: 20
            selectByMouse: true
            activeFocusOnTab: true
            Accessible.role: Accessible.EditableText
            Accessible.name: field.accessibleName
            Accessible.description: field.model.accessibilityHint

            // A click in the text on a field that has the focus already.
            TapHandler {
                onPressedChanged: if (pressed) field.model.userBeginEditing()
            }

            text: field.model.text
            // Set while the model takes an edit, whose answer comes back
            // through the binding.
            property bool handingOver: false

            Component.onCompleted: cursorPosition = length
            onCursorRectangleChanged: flick.keepVisible(cursorRectangle)
            onTextChanged: {
                if (handingOver)
                    return
                // The model's text, set from code (a line button, an emoji
                // palette): the caret goes to its end.
                if (text === field.model.text) {
                    cursorPosition = length
                    return
                }
                // The user's edit. A line break the model turned into a
                // space leaves the caret where it was; a text cut to the
                // field's length puts it at the end.
                const typed = text.length
                const at = cursorPosition
                handingOver = true
                field.model.userBeginEditing()
                field.model.userEditText(text)
                handingOver = false
                cursorPosition = field.model.text.length < typed ? length : at
            }
            Keys.onReturnPressed: field.pressReturn()
            Keys.onEnterPressed: field.pressReturn()
            // Tab moves on, as in a line edit, instead of typing a tab.
            Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

            EmojiHighlighter { document: edit.textDocument }
        }
    }

    Text {
        anchors.fill: flick
        visible: edit.length === 0 && edit.preeditText.length === 0
        text: field.model.placeholder
        color: "#8a8a8a"
        font: edit.font
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    function pressReturn() {
        if (model.editing)
            model.userPressReturn()
        else
            model.userBeginEditing()
    }

    // Said while the text was cut to the field's length, until it fits.
    Rectangle {
        id: lengthNotice
        objectName: "textFieldLengthNotice"
        visible: field.model.lengthNotice.length > 0
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 1
        width: noticeText.implicitWidth + 10
        height: noticeText.implicitHeight + 2
        radius: 4
        color: "#b3261e"
        Text {
            id: noticeText
            anchors.centerIn: parent
            text: field.model.lengthNotice
            color: "white"
            font.pixelSize: 11
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }

    FocusWatch {
        id: focusWatch
        target: edit
        textEntry: true
        onFocusIn: (byKeyboard) => { if (!byKeyboard) field.model.userBeginEditing() }
    }
    // Inside the field: the field's layer clips what lies outside it.
    FocusFrame {
        shown: focusWatch.visualFocus
        inset: 1
        radius: Math.max(4, field.radius - 1)
    }

    Connections {
        target: field.model
        function onEditingChanged() {
            if (!field.model.editing && edit.activeFocus && !focusWatch.visualFocus)
                edit.focus = false
        }
    }
}
