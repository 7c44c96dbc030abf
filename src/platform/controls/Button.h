#pragma once
// A button: a title or an image; a tap sends its action.

#include "Control.h"

namespace platform {

class Button : public Control {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString image READ image WRITE setImage NOTIFY imageChanged)
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("Button"); }

    // The title for the normal state.
    QString title() const { return title_; }
    void setTitle(const QString& title);
    // The image for the normal state, as a resource path ("" for none).
    QString image() const { return image_; }
    void setImage(const QString& path);

    // A tap by the user: sends the action when the button can take touches.
    Q_INVOKABLE void tap();

signals:
    void titleChanged();
    void imageChanged();

protected:
    QString shownName() const override { return title_; }

private:
    QString title_;
    QString image_;
};

} // namespace platform
