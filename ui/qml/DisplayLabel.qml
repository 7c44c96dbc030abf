import QtQuick
import Lumino

// A display label: its one line of text with the glow of its layer, drawn
// in tiles by our own item; it shows each frame where the label is at that
// frame's time.
GlowText {
    required property QtObject model
    // Pixels per point: the label is laid out in the sign's points.
    property real pointScale: 1
    objectName: model.name + "Glow"

    text: model.text
    color: model.textColor
    fontFamily: model.fontFamily
    fontSize: model.fontSize * pointScale
    glowColor: model.layer.shadowColor
    glowRadius: model.layer.shadowOpacity > 0 ? model.layer.shadowRadius * pointScale : 0
    glowOpacity: model.layer.shadowOpacity
    // The sign's black backdrop, behind every display label.
    backdrop: "black"
    modelX: model.x * pointScale
}
