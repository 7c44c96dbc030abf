import QtQuick
import Lumino

// Draws one view of an interface description and, inside it, its subviews.
// Every value comes from the view's model object; gestures go back to it.
Item {
    id: root

    required property QtObject view
    // Under a backdrop that shows whole (see backdropIndex): out of sight.
    property bool covered: false
    // The last subview that is a backdrop (the sign's full-window button)
    // drawn whole: what lies under it can be neither seen nor reached, so
    // it leaves the scene, and a screen reader does not find it either.
    readonly property int backdropIndex: {
        for (let i = subviewItems.count - 1; i >= 0; --i) {
            const loader = subviewItems.itemAt(i)
            const item = loader ? loader.item : null
            if (item && item.view && item.view.style === "backdrop" && item.visible && item.opacity >= 1)
                return i
        }
        return -1
    }
    // Pixels per point of the frame: the parent view's content scale (the
    // sign is laid out in points and drawn scaled to the screen).
    property real pointScale: 1
    // Pixels per point inside the view, for its content and its subviews.
    readonly property real contentScale: pointScale * (view ? view.contentScale : 1)

    x: view ? view.x * pointScale : 0
    // Scaled rows start on whole pixels, so the sign's bands are drawn
    // without filtering.
    y: view ? (pointScale === 1 ? view.y : Math.round(view.y * pointScale)) : 0
    width: view ? view.width * pointScale : 0
    height: view ? view.height * pointScale : 0
    // The window this item is drawn in, by name: "" for the screen's own.
    // A view drawn in another window is not drawn here.
    property string host: ""
    // Once faded out entirely it leaves the scene: nothing draws, hovers or reads it out.
    visible: view ? !view.hidden && (view.alpha > 0 || opacity > 0) && !covered
                    && (view.drawnIn === "" || view.drawnIn === host)
                  : false
    // The alpha as it fades; drawn in steps of 1/255, the finest a pixel
    // shows. Qt Quick's software renderer takes two opacities within a
    // hundred-thousandth of each other for the same: a fade whose frame
    // before the last came that close to 1 was drawn at 254/255 for good.
    property real fading: view ? view.alpha : 1
    opacity: Math.round(fading * 255) / 255
    enabled: view ? view.alpha > 0 : false
    clip: view ? view.layer.masksToBounds : false
    objectName: view ? view.name : ""

    Behavior on fading {
        enabled: root.view && root.view.alphaDuration > 0
        NumberAnimation {
            duration: root.view ? root.view.alphaDuration * 1000 : 0
            easing.type: Easing.InOutQuad
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: root.view && root.view.backgroundColor.a > 0 && root.view.kind !== "Button"
        color: root.view ? root.view.backgroundColor : "transparent"
        radius: root.view ? root.view.layer.cornerRadius : 0
    }

    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: {
            if (!root.view)
                return null
            switch (root.view.kind) {
            case "Label": return root.view.style === "display" ? displayLabelComponent : labelComponent
            case "Button": return buttonComponent
            case "Slider": return sliderComponent
            case "Switch": return switchComponent
            case "SegmentedControl": return segmentedComponent
            case "TextField": return textFieldComponent
            case "ImageView": return root.view.style === "grid" ? gridComponent : imageComponent
            case "TableView": return tableComponent
            default: return null
            }
        }
    }

    Component { id: labelComponent; LabelView { model: root.view } }
    Component { id: displayLabelComponent; DisplayLabel { model: root.view; pointScale: root.pointScale; Accessible.role: Accessible.StaticText; Accessible.name: root.view.text } }
    Component { id: gridComponent; GridImage { source: Theme.url(root.view.source); tileScale: root.contentScale; Accessible.ignored: true } }
    Component { id: buttonComponent; ButtonView { model: root.view; accessibleName: root.view.accessibilityLabel } }
    Component { id: sliderComponent; SliderView { model: root.view; accessibleName: root.view.accessibilityLabel } }
    Component { id: switchComponent; SwitchView { model: root.view; accessibleName: root.view.accessibilityLabel } }
    Component { id: segmentedComponent; SegmentedView { model: root.view; accessibleName: root.view.accessibilityLabel } }
    Component { id: textFieldComponent; TextFieldView { model: root.view; accessibleName: root.view.accessibilityLabel } }
    Component { id: imageComponent; ImageViewItem { model: root.view } }
    Component { id: tableComponent; TableViewItem { tableModel: root.view; accessibleName: root.view.accessibilityLabel } }

    Repeater {
        id: subviewItems
        model: root.view ? root.view.subviews : []
        // A Loader breaks the recursion of ViewItem inside ViewItem.
        delegate: Loader {
            id: sub
            required property QtObject modelData
            required property int index
            Component.onCompleted: setSource("ViewItem.qml", {view: modelData, pointScale: root.contentScale})
            onLoaded: item.covered = Qt.binding(() => index < root.backdropIndex)
            Binding {
                target: sub.item
                property: "pointScale"
                value: root.contentScale
                when: sub.item !== null
            }
        }
    }
}
