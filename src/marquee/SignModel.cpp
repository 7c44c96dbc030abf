/*
 * Holds the sign's state and signals only when a setter brings a different value, so repeating a
 * value is silent.
 */
#include "SignModel.h"

namespace lumino {

template <typename T>
void SignModel::assign(T& field, const T& value)
{
    if (field == value)
        return;
    // Stored before the signal, so a directly connected slot already reads the new value.
    field = value;
    emit changed();
}

void SignModel::setText(Line which, const QString& text)
{
    assign(lines_[index(which)].text, text);
}

void SignModel::setHue(Line which, float hue)
{
    assign(lines_[index(which)].hue, hue);
}

void SignModel::setSpeed(Line which, float speed)
{
    assign(lines_[index(which)].speed, speed);
}

void SignModel::setGrid(int segment)
{
    assign(grid_, segment);
}

void SignModel::setLoop(bool on)
{
    assign(loop_, on);
}

void SignModel::setBeep(bool on)
{
    assign(beep_, on);
}

void SignModel::setBeepLabel(const QString& caption)
{
    assign(beepLabel_, caption);
}

void SignModel::setShowing(bool showing)
{
    if (showing_ == showing)
        return;
    showing_ = showing;
    // Listeners to showingChanged are told before those of the general signal, both with showing_
    // already updated.
    emit showingChanged();
    emit changed();
}

} // namespace lumino
