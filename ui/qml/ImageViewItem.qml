import QtQuick

// An image view: a resource image, tiled when it is a grid overlay.
Image {
    required property QtObject model

    source: Theme.url(model.source)
    fillMode: model.style === "grid" ? Image.Tile : Image.PreserveAspectFit
    smooth: model.style !== "grid"
    cache: true

    // Only a described picture is spoken; the grid overlays are decoration.
    Accessible.role: Accessible.Graphic
    Accessible.name: model.accessibilityLabel
    Accessible.ignored: model.accessibilityLabel.length === 0
}
