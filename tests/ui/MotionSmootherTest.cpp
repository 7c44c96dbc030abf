/*
 * Feeds made-up tick positions to the smoother through sample() and checks what shownAt() gives at
 * each frame. Times are passed in as nanosecond numbers, so those results do not hang on the real
 * clock; the follower test reads it, as setModelX() takes no time. The expected numbers have the
 * display trail the ticks: a step is drawn out over the 10 ms after it arrives, so half of it
 * shows 5 ms later.
 */
#include "MotionSmoother.h"
#include "MotionFollower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

using platform::MotionSmoother;

namespace {

constexpr qint64 kMs = 1'000'000;

// Ticks of `step` every 10 ms (with some of them late by `lateMs`), frames
// every `frameNs`; returns the x shown at each frame.
std::vector<double> run(double step, qint64 frameNs, const std::vector<int>& lateTicks = {}, int lateMs = 0)
{
    MotionSmoother m;
    double x = 1000;
    std::vector<qint64> tickTimes;
    for (int i = 0; i < 200; ++i) {
        const bool late = std::find(lateTicks.begin(), lateTicks.end(), i) != lateTicks.end();
        // A late tick keeps its scheduled position and only arrives later: with step -3 and 7 ms,
        // tick 40 brings 880 at 407 ms. Delays have to stay under 10 ms to keep the times
        // ascending.
        tickTimes.push_back(i * 10 * kMs + (late ? lateMs * kMs : 0));
    }
    std::vector<double> shown;
    size_t next = 0;
    // Frames stop at 1900 ms while the ticks go on to 1990, so the last frames still see motion.
    for (qint64 t = 0; t < 1900 * kMs; t += frameNs) {
        while (next < tickTimes.size() && tickTimes[next] <= t) {
            m.sample(x + step * double(next), tickTimes[next]);
            ++next;
        }
        shown.push_back(m.shownAt(t));
    }
    return shown;
}

} // namespace

TEST(MotionSmoother, EvenStepsPerFrameAtAnyFrameRate)
{
    struct Case {
        double step;
        qint64 frameNs;
    };
    for (const Case c : {Case{-3, 16'666'667}, Case{-2, 16'666'667}, Case{3, 16'666'667}, Case{-1.65, 6'944'444},
                         Case{-4, 33'333'333}}) {
        SCOPED_TRACE(c.step);
        const std::vector<double> shown = run(c.step, c.frameNs);
        std::vector<double> moves;
        // The first four moves are left out, since the motion is only starting there.
        for (size_t i = 5; i < shown.size(); ++i)
            moves.push_back(shown[i] - shown[i - 1]);
        // A step of -3 per 10 ms tick makes -5 per frame of 16.67 ms.
        const double expected = c.step * double(c.frameNs) / double(10 * kMs);
        for (double d : moves)
            EXPECT_NEAR(d, expected, std::abs(expected) * 0.02);
    }
}

TEST(MotionSmoother, ALateTickHoldsTheTextAndNeverMovesItBack)
{
    for (int lateMs : {3, 7, 9}) {
        SCOPED_TRACE(lateMs);
        const std::vector<double> shown = run(-3, 2 * kMs, {40, 41, 90, 150}, lateMs);
        for (size_t i = 1; i < shown.size(); ++i)
            ASSERT_LE(shown[i], shown[i - 1]) << "frame " << i;
        // The last frame is at 1898 ms; tick 189, the newest by then, stands at 433, so anything
        // up to about 436 passes.
        EXPECT_NEAR(shown.back(), 1000 - 3 * 189, 3.01) << "one tick behind the last at most";
    }
}

TEST(MotionSmoother, AResetJumpsAtOnce)
{
    struct Case {
        const char* name;
        double to;
    };
    for (const Case c : {Case{"back to the start", 1200}, Case{"a short way back", 1005}, Case{"far ahead", 400}}) {
        SCOPED_TRACE(c.name);
        MotionSmoother m;
        for (int i = 0; i < 10; ++i)
            m.sample(1000 - 2 * i, i * 10 * kMs);
        m.shownAt(95 * kMs);
        m.sample(c.to, 100 * kMs);
        EXPECT_EQ(m.shownAt(101 * kMs), c.to);
        m.sample(c.to - 2, 110 * kMs); // and moves smoothly from there
        EXPECT_EQ(m.shownAt(115 * kMs), c.to - 1);
    }
}

TEST(MotionSmoother, AFrameDrawnAfterItsTimeStillShowsItsOwnMoment)
{
    // Frames on a 60 Hz beat, each drawn `lagMs` after its beat, when the
    // ticks due since then have already arrived.
    for (int lagMs : {0, 5, 9, 16, 40}) {
        SCOPED_TRACE(lagMs);
        MotionSmoother m;
        int next = 0;
        std::vector<double> shown;
        for (int frame = 0; frame < 100; ++frame) {
            const qint64 beat = frame * 16'666'667LL;
            // With a lag of 40 ms, four ticks newer than the beat are already in when shownAt() is
            // asked about the beat itself.
            for (; qint64(next) * 10 * kMs <= beat + lagMs * kMs; ++next)
                m.sample(1000 - 3.0 * next, next * 10 * kMs);
            shown.push_back(m.shownAt(beat));
        }
        for (size_t i = 5; i < shown.size(); ++i)
            ASSERT_NEAR(shown[i] - shown[i - 1], -5.0, 0.01) << "frame " << i;
    }
}

TEST(MotionSmoother, ALabelThatWaitedStartsWithItsFirstStep)
{
    // The label stands at its start position for 0.7 s, then moves on.
    MotionSmoother m;
    m.sample(1200, 0);
    EXPECT_EQ(m.shownAt(600 * kMs), 1200) << "no creeping while it waits";
    EXPECT_EQ(m.shownAt(700 * kMs), 1200);
    // The sample before this one is 700 ms old. The step of -2 must still be spread over 10 ms,
    // not over that gap, which gives 1199 at 705 ms.
    m.sample(1198, 700 * kMs);
    EXPECT_EQ(m.shownAt(705 * kMs), 1199) << "its first step takes one tick";
    m.sample(1196, 710 * kMs);
    EXPECT_EQ(m.shownAt(715 * kMs), 1197);
}

TEST(MotionFollower, OffsetIsWhereTheFrameShowsTheItemAgainstItsModelX)
{
    platform::MotionFollower f;
    f.setActive(true);
    f.setModelX(100);
    f.frame(platform::monotonicNs());
    EXPECT_EQ(f.offset(), 0);
    f.setModelX(97);
    // The offset is the shown x minus the model's x: a frame this far back still shows 100 while
    // the model says 97, hence 3.
    f.frame(platform::monotonicNs() - MotionSmoother::kDelayNs); // at once: still where it was
    EXPECT_EQ(f.offset(), 3);
    f.setActive(false);
    EXPECT_EQ(f.offset(), 0) << "an inactive follower leaves the item where the model puts it";
    f.setModelX(50);
    f.frame(platform::monotonicNs());
    EXPECT_EQ(f.offset(), 0);
}
