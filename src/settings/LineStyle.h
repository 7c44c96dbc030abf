#pragma once
// A line's style as its controls, its settings and remote requests hold it:
// the speed slider's value, in points per display tick, and the colour
// slider's value, whose hue is the value / 359 (the range 0 to 359 covers the
// whole circle); and the typeface of its text in the preview, on the sign and
// in the snapshot. The code's one home of these ranges, of the colour rule
// and of the typeface; the interface description's sliders and the remote
// page name the ranges (and the page the colour rule) too, and tests hold
// them to these.
//
//   speed->setRange(LineStyle::kMinimumSpeed, LineStyle::kMaximumSpeed);
//   label->setTextColor(LineStyle::color(slider->value()));   // 325 is pink
//
// Every value reaches a colour through a slider or a request, both of which
// hold it within 0 to 359, so a value outside is clamped to that range, never
// wrapped: -10 is red, as a request for -10 (clamped to 0) shows it.

#include <QColor>
#include <QString>

namespace lumino {

struct LineStyle {
    static constexpr float kMinimumSpeed = 1.5f;
    static constexpr float kMaximumSpeed = 6.0f;
    static constexpr float kMinimumHue = 0.0f;
    static constexpr float kMaximumHue = 359.0f;
    static inline const QString kFontFamily = QStringLiteral("Verdana");

    // The value a slider of that range would hold for `value`.
    static float clampSpeed(double value);
    static float clampHue(double value);

    // The colour of a colour slider's value: hue = value / 359, the given
    // saturation (brought into 0 to 1), brightness 1, alpha 1. 359 is the
    // same red as 0.
    static QColor color(double hueValue, double saturation = 1.0);
};

} // namespace lumino
