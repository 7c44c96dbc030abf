#pragma once
// A view: an unrotated rectangle in its parent's coordinates, with a centre,
// visibility, transparency and a drawing layer. Model values change at once;
// the screen follows (an alpha change made inside an Animation fades over
// its duration, see Animation.h).
//
//   view->setFrame({0, 0, 290, 414});
//   view->setCenter({100, 20});        // moves without resizing
//   view->setHidden(true);

#include "Layer.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace platform {

class View : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QString name READ objectName CONSTANT)
    Q_PROPERTY(QRectF frame READ frame WRITE setFrame NOTIFY frameChanged)
    Q_PROPERTY(double x READ x NOTIFY frameChanged)
    Q_PROPERTY(double y READ y NOTIFY frameChanged)
    Q_PROPERTY(double width READ width NOTIFY frameChanged)
    Q_PROPERTY(double height READ height NOTIFY frameChanged)
    Q_PROPERTY(bool hidden READ isHidden WRITE setHidden NOTIFY hiddenChanged)
    Q_PROPERTY(double alpha READ alpha NOTIFY alphaChanged)
    Q_PROPERTY(double alphaDuration READ alphaDuration NOTIFY alphaDurationChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    // Screen pixels per point of the view's own coordinates, where its
    // subviews are placed: 1 but for a view drawn scaled (the sign).
    Q_PROPERTY(double contentScale READ contentScale WRITE setContentScale NOTIFY contentScaleChanged)
    // The window that draws the view and what is in it, by name: empty for
    // its screen's own window (the sign may be drawn in a window of its own).
    Q_PROPERTY(QString drawnIn READ drawnIn WRITE setDrawnIn NOTIFY drawnInChanged)
    Q_PROPERTY(bool userInteractionEnabled READ isUserInteractionEnabled WRITE setUserInteractionEnabled NOTIFY userInteractionEnabledChanged)
    Q_PROPERTY(platform::Layer* layer READ layer CONSTANT)
    Q_PROPERTY(QList<QObject*> subviews READ subviewObjects NOTIFY subviewsChanged)
    Q_PROPERTY(QString style READ style CONSTANT)
    // What a screen reader says for the view: its name and what it does.
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel WRITE setAccessibilityLabel NOTIFY accessibilityChanged)
    Q_PROPERTY(QString accessibilityHint READ accessibilityHint WRITE setAccessibilityHint NOTIFY accessibilityChanged)
public:
    explicit View(QObject* parent = nullptr);

    // The control type as the interface description names it ("Label", ...).
    virtual QString kind() const { return QStringLiteral("View"); }

    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame);
    // The view's own rectangle in its own points: its frame's size divided
    // by its content scale.
    QRectF bounds() const { return QRectF(QPointF(0, 0), frame_.size() / contentScale_); }
    double contentScale() const { return contentScale_; }
    // A scale of 0 or below, or not a number, counts as 1.
    void setContentScale(double scale);
    QString drawnIn() const { return drawnIn_; }
    void setDrawnIn(const QString& window);
    QPointF center() const { return frame_.center(); }
    void setCenter(QPointF center);
    double x() const { return frame_.x(); }
    double y() const { return frame_.y(); }
    double width() const { return frame_.width(); }
    double height() const { return frame_.height(); }

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    // `duration` is how long the screen takes to follow, in seconds.
    void setAlpha(double alpha, double duration = 0);
    double alphaDuration() const { return alphaDuration_; }
    // Not seen and takes no touches: hidden or fully transparent.
    bool isVisibleToUser() const { return !hidden_ && alpha_ > 0; }

    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& color);
    bool isUserInteractionEnabled() const { return interaction_; }
    void setUserInteractionEnabled(bool enabled);

    Layer* layer() { return &layer_; }

    void addSubview(View* view);
    const QList<View*>& subviews() const { return subviews_; }
    View* superview() const { return superview_; }
    QList<QObject*> subviewObjects() const;

    // A rendering hint from the interface description ("display", "preview", ...).
    QString style() const { return style_; }
    void setStyle(const QString& style) { style_ = style; }

    // The name a screen reader says: the one set, or else what the view
    // shows as its name (a button's title); "" when it has none.
    QString accessibilityLabel() const;
    void setAccessibilityLabel(const QString& label);
    // A short sentence on what the view does ("" for none).
    QString accessibilityHint() const { return hint_; }
    void setAccessibilityHint(const QString& hint);

    // Resizes the view to fit its content, keeping its origin; plain views
    // keep their size.
    virtual void sizeToFit() {}

    // Ends editing in this view and every view inside it.
    virtual void endEditing(bool force);

signals:
    void frameChanged();
    void hiddenChanged();
    void alphaChanged();
    // Sent before `alphaChanged`, so the screen knows how to follow the new
    // alpha by the time it hears of it.
    void alphaDurationChanged();
    void backgroundColorChanged();
    void userInteractionEnabledChanged();
    void contentScaleChanged();
    void drawnInChanged();
    void subviewsChanged();
    void accessibilityChanged();

protected:
    // The name the view shows of itself, for a view without a label set.
    virtual QString shownName() const { return {}; }

private:
    QRectF frame_;
    bool hidden_ = false;
    double alpha_ = 1;
    double alphaDuration_ = 0;
    QColor background_ = Qt::transparent;
    bool interaction_ = true;
    double contentScale_ = 1;
    QString drawnIn_;
    Layer layer_;
    QList<View*> subviews_;
    View* superview_ = nullptr;
    QString style_;
    QString label_;
    QString hint_;
};

} // namespace platform
