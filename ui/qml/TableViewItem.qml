import QtQuick
import QtQuick.Controls.Basic as Basic
import Lumino

// The table: rows come from the model's cells; a click selects a row, a
// swipe to the left deletes it. From the keyboard Tab reaches the list, the
// arrows move among the rows, Enter (or Space) selects the current row and
// Delete deletes it; the current row is ringed while the keys are in use.
ListView {
    id: list
    required property QtObject tableModel
    required property string accessibleName
    // The ring shows while the keyboard was the last input: Delete acts on
    // the ringed row.
    readonly property bool keyboardFocused: activeFocus && (focusWatch.visualFocus || InputMode.keyboard)

    clip: true
    model: list.tableModel.rows
    boundsBehavior: Flickable.StopAtBounds
    keyNavigationEnabled: true
    focus: false
    activeFocusOnTab: true
    Basic.ScrollBar.vertical: Basic.ScrollBar { Accessible.name: list.accessibleName }

    Accessible.role: Accessible.List
    Accessible.name: accessibleName
    Accessible.description: tableModel.accessibilityHint

    FocusWatch { id: focusWatch; target: list }
    // A reload keeps the rows on the screen and gives them their new cells
    // (the ones that show the same stay as they are); the list takes it in
    // at once, goes back to its top and leaves no row swiped open over
    // another message.
    Connections {
        target: list.tableModel
        function onReloaded() {
            list.forceLayout()
            const rows = list.contentItem.children
            for (let i = 0; i < rows.length; ++i)
                if (rows[i].swipe)
                    rows[i].swipe.close()
            list.cancelFlick()
            list.contentY = list.originY
        }
    }
    // The keyboard arrives on a row: the first, when none is current yet
    // (a reload leaves none).
    onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
    Keys.onDeletePressed: if (currentIndex >= 0) list.tableModel.userDeleteRow(currentIndex)
    Keys.onReturnPressed: if (currentIndex >= 0) list.tableModel.userSelectRow(currentIndex)
    Keys.onEnterPressed: if (currentIndex >= 0) list.tableModel.userSelectRow(currentIndex)
    Keys.onSpacePressed: if (currentIndex >= 0) list.tableModel.userSelectRow(currentIndex)
    Keys.onShortcutOverride: (event) => event.accepted = KeyRouting.pressesControl(event.key)

    // An empty list is ringed itself.
    FocusFrame {
        parent: list
        shown: list.keyboardFocused && list.count === 0
        inset: 1
    }

    delegate: Basic.SwipeDelegate {
        id: row
        required property QtObject cell
        required property real rowHeight
        required property int index
        width: ListView.view.width
        height: rowHeight
        padding: 0
        // What a screen reader says for the row; the screen draws it below.
        text: cell ? cell.detailTextLabel.text : ""
        focusPolicy: Qt.NoFocus
        Accessible.name: text
        Accessible.selectable: true
        Accessible.selected: ListView.isCurrentItem
        // A screen reader's press selects the row, as a click does.
        Accessible.onPressAction: {
            list.currentIndex = index
            list.tableModel.userSelectRow(index)
        }
        background: Rectangle {
            color: row.cell && row.cell.contentView.backgroundColor.a > 0 ? row.cell.contentView.backgroundColor : "#001428"
        }
        // The text sits in a plain item: the control reads its content's size,
        // and a rich text asked for its natural width lays its emoji out again.
        contentItem: Item {
            // What the row shows, for whoever looks at the row.
            readonly property alias text: rowText.text
            property alias cuttable: rowText.cuttable
            Text {
                id: rowText
                anchors.fill: parent
                leftPadding: 12
                rightPadding: 8
                // A long text with emoji: only the part the row can show (see TextWindow).
                property bool cuttable: true
                text: !cuttable ? EmojiText.richText(part.text)
                    : part.richText ? part.shownText : EmojiText.richText(part.shownText)
                color: row.cell ? row.cell.detailTextLabel.textColor : Theme.accent
                font.family: row.cell ? row.cell.detailTextLabel.fontFamily : "Verdana"
                font.pixelSize: row.cell ? Math.max(1, row.cell.detailTextLabel.fontSize) : 15
                verticalAlignment: Text.AlignVCenter
                // No elide: rich text is never elided, and an eliding text is laid out
                // again at every change of width, each colour emoji decoded anew.
                textFormat: Text.RichText
                TextWindow {
                    id: part
                    objectName: "textWindow"
                    text: row.cell ? row.cell.detailTextLabel.text : ""
                    fontFamily: rowText.font.family
                    fontSize: rowText.font.pixelSize
                    // A swipe moves the text too: a row that takes a new message
                    // while swiped open shows it whole once it slides shut.
                    position: rowText.width + row.swipe.position
                    margin: 0
                }
            }
        }
        // The delegate takes every press inside it for the swipe, so a
        // MouseArea here would never see a click: the button answers the
        // delegate's own click on it instead.
        swipe.right: Rectangle {
            objectName: "deleteButton"
            width: 90
            height: row.height
            anchors.right: parent.right
            color: Basic.SwipeDelegate.pressed ? "#a81c2f" : "#d0243a"
            Text {
                anchors.centerIn: parent
                text: "Delete"
                color: "white"
                font.family: Theme.uiFont
                font.pixelSize: 15
            }
            Accessible.role: Accessible.Button
            Accessible.name: "Delete"
            Accessible.onPressAction: list.tableModel.userDeleteRow(row.index)
            Basic.SwipeDelegate.onClicked: {
                // A refused delete (the table hidden, say) leaves the row shut.
                row.swipe.close()
                list.tableModel.userDeleteRow(row.index)
            }
        }
        FocusFrame {
            shown: list.keyboardFocused && row.ListView.isCurrentItem
            inset: 2
            radius: 4
        }
        onClicked: {
            list.currentIndex = index
            list.forceActiveFocus()
            list.tableModel.userSelectRow(index)
        }
    }
}
