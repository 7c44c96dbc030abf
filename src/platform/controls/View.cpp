/*
 * Keeps a view's model values and its place in the tree of views, and signals the screen when they
 * change. Setters return early on an unchanged value, so listeners are not woken for nothing.
 * Values are stored before their signal goes out, so a listener reads the new state.
 */
#include "View.h"

#include <cmath>

namespace platform {

View::View(QObject* parent) : QObject(parent) {}

void View::setFrame(const QRectF& frame)
{
    if (frame == frame_)
        return;
    frame_ = frame;
    emit frameChanged();
}

void View::setCenter(QPointF center)
{
    QRectF f = frame_;
    // A 290 by 414 frame centred on (100, 20) gets its origin at (-45, -187).
    f.moveCenter(center);
    setFrame(f);
}

void View::setHidden(bool hidden)
{
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    emit hiddenChanged();
}

void View::setAlpha(double alpha, double duration)
{
    alpha = qBound(0.0, alpha, 1.0);
    // A new duration alone still counts as a change and sends both signals.
    if (alpha == alpha_ && duration == alphaDuration_)
        return;
    const bool durationChanged = duration != alphaDuration_;
    alpha_ = alpha;
    alphaDuration_ = duration;
    if (durationChanged)
        emit alphaDurationChanged();
    emit alphaChanged();
}

void View::setBackgroundColor(const QColor& color)
{
    if (color == background_)
        return;
    background_ = color;
    emit backgroundColorChanged();
}

void View::setContentScale(double scale)
{
    // Written as a negation so that NaN, which fails every comparison, is caught too; bounds()
    // divides by this value.
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1;
    if (scale == contentScale_)
        return;
    contentScale_ = scale;
    emit contentScaleChanged();
}

void View::setDrawnIn(const QString& window)
{
    if (window == drawnIn_)
        return;
    drawnIn_ = window;
    emit drawnInChanged();
}

void View::setUserInteractionEnabled(bool enabled)
{
    if (enabled == interaction_)
        return;
    interaction_ = enabled;
    emit userInteractionEnabledChanged();
}

QString View::accessibilityLabel() const
{
    // Setting an empty label brings back the name the view shows.
    return label_.isEmpty() ? shownName() : label_;
}

void View::setAccessibilityLabel(const QString& label)
{
    if (label == label_)
        return;
    label_ = label;
    emit accessibilityChanged();
}

void View::setAccessibilityHint(const QString& hint)
{
    if (hint == hint_)
        return;
    hint_ = hint;
    emit accessibilityChanged();
}

void View::addSubview(View* view)
{
    // Adding a view again to the same parent keeps its position in the order.
    if (!view || view->superview_ == this)
        return;
    // A view has one superview at a time, so it leaves the old list before joining the new one.
    // The QObject parent, and with it ownership, is untouched.
    if (view->superview_) {
        view->superview_->subviews_.removeOne(view);
        emit view->superview_->subviewsChanged();
    }
    view->superview_ = this;
    subviews_.append(view);
    emit subviewsChanged();
}

QList<QObject*> View::subviewObjects() const
{
    QList<QObject*> list;
    list.reserve(subviews_.size());
    for (View* v : subviews_)
        list.append(v);
    return list;
}

void View::endEditing(bool force)
{
    // A plain view only passes the call down; an override such as TextField's does the actual
    // ending.
    for (View* v : subviews_)
        v->endEditing(force);
}

} // namespace platform
