import QtQuick
import QtQuick.Window

// The app's one window: it draws the screen stack (the main screen's views,
// and whatever is presented over it) and the dialogs.
Window {
    id: window

    required property QtObject shell
    required property QtObject mainView
    required property QtObject device
    required property QtObject alerts
    required property QtObject screens
    required property QtObject shortcuts

    width: 896
    height: 414
    minimumWidth: 800
    minimumHeight: 400
    // Any shape from the least size up, portrait too: the main screen lays
    // itself out in whatever it is given. (A bound tied to the width would
    // cut a requested geometry to the width the window had before it.)
    visible: true
    color: "#000000"
    title: "Lumino"
    visibility: shell.fullScreen ? Window.FullScreen : Window.Windowed

    onWidthChanged: shell.contentResized(width, height)
    onHeightChanged: shell.contentResized(width, height)

    Rectangle {
        objectName: "windowGround"
        anchors.fill: parent
        // Under the sign's backdrop shown whole it cannot be seen: not drawn.
        visible: mainScreen.backdropIndex < 0
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#050b18" }
            GradientStop { position: 1.0; color: "#000000" }
        }
    }

    // The main screen and the screens over it, in points: beyond a roomy
    // window they grow with it (the shell's zoom).
    Item {
        id: screensInPoints
        width: window.width / window.shell.zoom
        height: window.height / window.shell.zoom
        scale: window.shell.zoom
        transformOrigin: Item.TopLeft

        // The main screen's layer: a modal screen over it hides it (see
        // ModalScope.covers), and a picture of it shows through the dimming.
        Item {
            id: mainLayer
            anchors.fill: parent
            ViewItem {
                id: mainScreen
                objectName: "mainScreen"
                view: window.mainView
            }
        }
        ShaderEffectSource {
            anchors.fill: mainLayer
            sourceItem: mainLayer
            visible: !mainLayer.visible
        }

        // Screens presented over the main one, by name.
        Repeater {
            model: window.screens ? window.screens.screens : []
            delegate: Loader {
                id: presented
                required property QtObject modelData
                required property int index
                anchors.fill: parent
                active: index > 0
                source: active ? PresentedScreens.sourceFor(modelData.screenName) : ""
                // What the screen hides while it is up: the main screen.
                onLoaded: item.covers = [mainLayer]
                Binding {
                    target: presented.item
                    property: "controller"
                    value: presented.modelData
                    when: presented.status === Loader.Ready
                }
            }
        }
    }

    Shortcuts { commands: window.shortcuts }

    AlertOverlay {
        anchors.fill: parent
        presenter: window.alerts
        covers: [mainLayer]
    }
}
