#pragma once
// A control sends its action when the user changes it; a change made from
// code sends nothing. The interface description connects `actionSent` to the
// controller's action of the right name.

#include "View.h"

namespace platform {

class Control : public View {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QColor tintColor READ tintColor WRITE setTintColor NOTIFY tintChanged)
public:
    using View::View;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    QColor tintColor() const { return tint_; }
    void setTintColor(const QColor& color);

signals:
    // The user changed the control; `sender` is the control itself.
    void actionSent(QObject* sender);
    void enabledChanged();
    void tintChanged();

protected:
    void sendAction() { emit actionSent(this); }

private:
    bool enabled_ = true;
    QColor tint_ = QColor(0, 122, 255);
};

} // namespace platform
