/*
 * Holds plain drawing values and announces them through one shared signal. Each setter goes
 * through set(), which stores and emits only on a difference. Because the signal does not say
 * which value changed, a handler has to read again whatever it uses.
 */
#pragma once
// The drawing layer behind a view: corners, border and shadow (the glow).

#include <QColor>
#include <QObject>
#include <QPointF>

namespace platform {

class Layer : public QObject {
    Q_OBJECT
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY changed)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY changed)
    Q_PROPERTY(bool masksToBounds READ masksToBounds WRITE setMasksToBounds NOTIFY changed)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY changed)
    Q_PROPERTY(QPointF shadowOffset READ shadowOffset WRITE setShadowOffset NOTIFY changed)
    Q_PROPERTY(double shadowRadius READ shadowRadius WRITE setShadowRadius NOTIFY changed)
    Q_PROPERTY(double shadowOpacity READ shadowOpacity WRITE setShadowOpacity NOTIFY changed)
public:
    using QObject::QObject;

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { set(cornerRadius_, r); }
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& c) { set(borderColor_, c); }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { set(borderWidth_, w); }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m) { set(masksToBounds_, m); }
    QColor shadowColor() const { return shadowColor_; }
    void setShadowColor(const QColor& c) { set(shadowColor_, c); }
    QPointF shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(QPointF o) { set(shadowOffset_, o); }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r) { set(shadowRadius_, r); }
    double shadowOpacity() const { return shadowOpacity_; }
    // No range is enforced here: an opacity of 2 is stored as 2.
    void setShadowOpacity(double o) { set(shadowOpacity_, o); }

signals:
    void changed();

private:
    // T is deduced from both arguments, so the field and the value must have the same type. The
    // field is written before changed() so that handlers read the new value. From the default
    // shadow radius of 3, setting 3 returns early, while setting 8 stores it and emits once.
    template <typename T> void set(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        emit changed();
    }

    double cornerRadius_ = 0;
    QColor borderColor_ = Qt::black;
    double borderWidth_ = 0;
    bool masksToBounds_ = false;
    QColor shadowColor_ = Qt::black;
    QPointF shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    // A shadow of zero opacity is invisible, so the colour, offset and radius above show only once
    // this is raised.
    double shadowOpacity_ = 0;
};

} // namespace platform
