/*
 * Separates two ways of changing the value: setValue for code and userSetValue for the user, of
 * which only the second sends the action. Set the range before the value, because clamping uses
 * the range held at that moment: on a new slider setValue(3) holds 1, and a later setRange(1.5f,
 * 6.0f) raises that to 1.5. Separate signals tell listeners whether the value, the range or the
 * look changed.
 */
#pragma once
// A slider: a float value clamped to its range.
//
//   slider->setRange(1.5f, 6.0f);
//   slider->setValue(9);        // holds 6; sends nothing
//   slider->userSetValue(3);    // the user's drag: holds 3 and sends the action

#include "Control.h"

namespace platform {

class Slider : public Control {
    Q_OBJECT
    Q_PROPERTY(float value READ value NOTIFY valueChanged)
    Q_PROPERTY(float minimumValue READ minimumValue NOTIFY rangeChanged)
    Q_PROPERTY(float maximumValue READ maximumValue NOTIFY rangeChanged)
    Q_PROPERTY(QColor thumbTintColor READ thumbTintColor WRITE setThumbTintColor NOTIFY lookChanged)
    Q_PROPERTY(QColor minimumTrackTintColor READ minimumTrackTintColor WRITE setMinimumTrackTintColor NOTIFY lookChanged)
    Q_PROPERTY(QColor maximumTrackTintColor READ maximumTrackTintColor WRITE setMaximumTrackTintColor NOTIFY lookChanged)
    Q_PROPERTY(QString thumbImage READ thumbImage NOTIFY lookChanged)
    Q_PROPERTY(bool continuous READ isContinuous WRITE setContinuous NOTIFY lookChanged)
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("Slider"); }

    float value() const { return value_; }
    void setValue(float value);
    float minimumValue() const { return min_; }
    float maximumValue() const { return max_; }
    // A minimum above the current maximum lifts the maximum with it: 0 to 1 becomes 3 to 3 after
    // setMinimumValue(3).
    void setMinimumValue(float min);
    void setMaximumValue(float max);
    // If max is below min, min wins: setRange(5, 2) gives 5 to 5.
    void setRange(float min, float max);

    QColor thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(const QColor& c);
    QColor minimumTrackTintColor() const { return minTrack_; }
    void setMinimumTrackTintColor(const QColor& c);
    QColor maximumTrackTintColor() const { return maxTrack_; }
    void setMaximumTrackTintColor(const QColor& c);
    // The thumb image for a control state (0 normal, 1 highlighted).
    QString thumbImage(int state = 0) const { return state == 1 ? thumbHighlighted_ : thumbNormal_; }
    // Any state other than 1 replaces the normal image.
    void setThumbImage(const QString& path, int state);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool c);

    // The user moved the thumb to `value`.
    Q_INVOKABLE void userSetValue(double value);

signals:
    void valueChanged();
    void rangeChanged();
    void lookChanged();

private:
    // Gives the nearest value in the range, and the minimum for NaN.
    float clamp(float v) const;

    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
    QColor thumbTint_ = Qt::white;
    QColor minTrack_ = QColor(0, 122, 255);
    QColor maxTrack_ = QColor(180, 180, 180);
    QString thumbNormal_;
    QString thumbHighlighted_;
    bool continuous_ = true;
};

} // namespace platform
