#pragma once
// What the sign shows, as the main screen's parts last set it: each line's
// confirmed text, hue and speed, the grid, loop and beep, the beep switch's
// caption, and whether the sign is on screen. The parts write it where they
// apply a change (a line takes a text, a slider's action, a switch's action,
// entering and leaving display mode); the remote control, the broker and the
// web page read it and hear `changed`. Nothing here is read back from a
// control.
//
//   model.setText(Line::One, "Door open");   // the line took the text
//   model.showing();                         // the one rule for "showing"
//   connect(&model, &SignModel::changed, ...);

#include "marquee/Line.h"

#include <QObject>
#include <QString>

namespace lumino {

class SignModel : public QObject {
    Q_OBJECT
public:
    struct LineState {
        QString text;
        // The colour slider's value, 0-359.
        float hue = 0;
        // The speed slider's value: the line's own, even while display mode
        // runs line 1 at line 2's speed.
        float speed = 0;
    };

    explicit SignModel(QObject* parent = nullptr) : QObject(parent) {}

    const LineState& line(Line which) const { return lines_[index(which)]; }
    void setText(Line which, const QString& text);
    void setHue(Line which, float hue);
    void setSpeed(Line which, float speed);

    // The grid's segment: 0 none, 1 round, 2 square.
    int grid() const { return grid_; }
    void setGrid(int segment);
    bool loop() const { return loop_; }
    void setLoop(bool on);
    // The beep (or vibrate) switch, and the caption the window shows beside it.
    bool beep() const { return beep_; }
    void setBeep(bool on);
    const QString& beepLabel() const { return beepLabel_; }
    void setBeepLabel(const QString& caption);

    // The sign is on screen from entering display mode until leaving it.
    bool showing() const { return showing_; }
    void setShowing(bool showing);

signals:
    // After each change of any value; one gesture may send several.
    void changed();
    void showingChanged();

private:
    static int index(Line which) { return which == Line::One ? 0 : 1; }
    template <typename T>
    void assign(T& field, const T& value);

    LineState lines_[2];
    int grid_ = 0;
    bool loop_ = false;
    bool beep_ = false;
    QString beepLabel_;
    bool showing_ = false;
};

} // namespace lumino
