/*
 * A value from code or from a drag passes through setValue and so through clamp. Changes to either
 * bound meet in setRange, which then clamps the held value again. A drag also sends the action.
 */
#include "Slider.h"

#include <cmath>

namespace platform {

float Slider::clamp(float v) const
{
    // NaN fails both comparisons below and would be returned as it is, to be stored as the value.
    if (std::isnan(v))
        return min_;
    return v < min_ ? min_ : (v > max_ ? max_ : v);
}

void Slider::setValue(float value)
{
    const float v = clamp(value);
    if (v == value_)
        return;
    value_ = v;
    emit valueChanged();
}

void Slider::setMinimumValue(float min)
{
    setRange(min, std::max(min, max_));
}

void Slider::setMaximumValue(float max)
{
    setRange(std::min(min_, max), max);
}

void Slider::setRange(float min, float max)
{
    if (min == min_ && max == max_)
        return;
    min_ = min;
    max_ = std::max(min, max);
    emit rangeChanged();
    // Must follow the new bounds, which clamp reads: 8 in 0 to 10 becomes 5 when the range shrinks
    // to 0 to 5.
    setValue(value_);
}

void Slider::setThumbTintColor(const QColor& c)
{
    if (c == thumbTint_)
        return;
    thumbTint_ = c;
    emit lookChanged();
}

void Slider::setMinimumTrackTintColor(const QColor& c)
{
    if (c == minTrack_)
        return;
    minTrack_ = c;
    emit lookChanged();
}

void Slider::setMaximumTrackTintColor(const QColor& c)
{
    if (c == maxTrack_)
        return;
    maxTrack_ = c;
    emit lookChanged();
}

void Slider::setThumbImage(const QString& path, int state)
{
    (state == 1 ? thumbHighlighted_ : thumbNormal_) = path;
    emit lookChanged();
}

void Slider::setContinuous(bool c)
{
    if (c == continuous_)
        return;
    continuous_ = c;
    emit lookChanged();
}

void Slider::userSetValue(double value)
{
    if (!isEnabled() || !isVisibleToUser())
        return;
    setValue(float(value));
    // Sent even if the value stayed the same, as when dragging on past the end.
    sendAction();
}

} // namespace platform
