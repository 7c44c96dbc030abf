/*
 * Holds the on state together with whether its last change was animated. Both are published by
 * onChanged, so a listener can read them as a pair when it shows the change. The colours have a
 * separate signal, lookChanged.
 */
#pragma once
// An on/off switch. `setOn` from code sends nothing; the user's toggle does.

#include "Control.h"

namespace platform {

class Switch : public Control {
    Q_OBJECT
    Q_PROPERTY(bool on READ isOn NOTIFY onChanged)
    Q_PROPERTY(bool animated READ lastChangeAnimated NOTIFY onChanged)
    Q_PROPERTY(QColor thumbTintColor READ thumbTintColor WRITE setThumbTintColor NOTIFY lookChanged)
    Q_PROPERTY(QColor onTintColor READ onTintColor WRITE setOnTintColor NOTIFY lookChanged)
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("Switch"); }

    bool isOn() const { return on_; }
    // Setting the current state again does nothing, so an animated flag passed with it is dropped.
    void setOn(bool on, bool animated = false);
    bool lastChangeAnimated() const { return animated_; }

    QColor thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(const QColor& c);
    QColor onTintColor() const { return onTint_; }
    void setOnTintColor(const QColor& c);

    // The user flipped the switch.
    Q_INVOKABLE void userToggle();

signals:
    void onChanged();
    void lookChanged();

private:
    bool on_ = false;
    bool animated_ = false;
    QColor thumbTint_ = Qt::white;
    QColor onTint_ = QColor(52, 199, 89);
};

} // namespace platform
