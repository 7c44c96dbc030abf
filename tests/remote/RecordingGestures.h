#pragma once
// A stand-in for the main screen's gestures that writes each one down.

#include "remote/SignGestures.h"

#include <QStringList>

class RecordingGestures final : public lumino::SignGestures {
public:
    bool showing = false;
    QStringList steps;

    bool isShowingDisplay() const override { return showing; }
    void leaveDisplay() override
    {
        showing = false;
        steps << "leaveDisplay";
    }
    void setLoop(bool on) override { steps << QStringLiteral("loop %1").arg(on ? "on" : "off"); }
    void setBeep(bool on) override { steps << QStringLiteral("beep %1").arg(on ? "on" : "off"); }
    void setGrid(int segment) override { steps << QStringLiteral("grid %1").arg(segment); }
    void setSpeed(lumino::Line line, float speed) override
    {
        steps << QStringLiteral("speed%1 %2").arg(suffix(line)).arg(speed);
    }
    void setHue(lumino::Line line, float hue) override { steps << QStringLiteral("hue%1 %2").arg(suffix(line)).arg(hue); }
    // When set, every confirmed text is shown but not saved, for this reason.
    QString saveFailure;

    QString confirmText(lumino::Line line, const QString& text) override
    {
        steps << QStringLiteral("text%1 %2").arg(suffix(line), text);
        return saveFailure;
    }
    // When set, both lines are empty: display mode opens its alert instead
    // of showing.
    bool linesEmpty = false;

    void enterDisplay() override
    {
        showing = !linesEmpty;
        steps << "enterDisplay";
    }

private:
    static QString suffix(lumino::Line line) { return line == lumino::Line::Two ? QStringLiteral("2") : QString(); }
};
