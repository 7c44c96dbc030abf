#pragma once
// The app's accent colour: the sliders' tracks, the switches, the grid
// control, the text field's border and the saved messages' text.

#include <QColor>

namespace lumino {

// Accent blue: red 0, green 122/255, blue 1.
inline QColor accentBlue()
{
    return QColor::fromRgbF(0.0f, 122.0f / 255.0f, 1.0f, 1.0f);
}

} // namespace lumino
