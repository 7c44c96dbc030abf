#pragma once
// A block of view changes that animate together.
//
//   platform::Animation fade(0.5, platform::AnimationCurve::EaseInOut);
//   fade.setAlpha(tableView, 0);
//   fade.setAlpha(infoButton, 0);
//   fade.commit();
//
// The model values change at once; the screen follows over the duration.

#include <QList>

namespace platform {

class View;

enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

class Animation {
public:
    Animation(double duration, AnimationCurve curve = AnimationCurve::EaseInOut);
    ~Animation();

    void setAlpha(View* view, double alpha);
    // Applies the changes. Called by the destructor if not called before.
    void commit();

    double duration() const { return duration_; }
    AnimationCurve curve() const { return curve_; }

private:
    struct Change {
        View* view;
        double alpha;
    };
    double duration_;
    AnimationCurve curve_;
    QList<Change> changes_;
    bool committed_ = false;
};

} // namespace platform
