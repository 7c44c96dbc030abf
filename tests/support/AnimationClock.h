#pragma once
// Virtual time for Qt Quick's animations (fades, behaviours): while it is
// installed, an animation moves only when the test advances this clock, so a
// frame "0.2 s into a fade" is the same on any machine.
//
//   AnimationClock clock;          // installed until it goes out of scope
//   model->setAlpha(0, 0.5);
//   clock.advanceBy(0.2);          // the fade is 0.2 s in
//   QImage frame = window->grabWindow();

#include <QAbstractAnimation>
#include <QAnimationDriver>

#include <algorithm>

class AnimationClock final : public QAnimationDriver {
public:
    AnimationClock() { install(); }
    ~AnimationClock() override { uninstall(); }

    qint64 elapsed() const override { return elapsedMs_; }

    // Moves every running animation on by `seconds`, in 10 ms frames.
    void advanceBy(double seconds)
    {
        const qint64 end = elapsedMs_ + qint64(seconds * 1000 + 0.5);
        while (elapsedMs_ < end) {
            elapsedMs_ = std::min(end, elapsedMs_ + 10);
            advance();
        }
    }

private:
    qint64 elapsedMs_ = 0;
};
