#include "platform/EventLateness.h"
#include "platform/FrameWakeups.h"
#include "platform/desktop/QtRunLoopImplementation.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using platform::FrameWakeups;
using platform::QtRunLoopImplementation;
using platform::Seconds;

namespace {

constexpr qint64 kPeriod = 16'666'667;

} // namespace

TEST(FrameWakeups, AFiringMayWaitForAFrameOnlyWhileFramesAreBeingDrawn)
{
    constexpr qint64 kTick = 10'000'000;
    FrameWakeups frames;
    EXPECT_EQ(frames.allowedWaitNs(5'000'000'000, kTick), 0) << "no frame drawn yet";

    const qint64 frame = 5'000'000'000;
    frames.frameBegins(frame, kPeriod);
    struct Case {
        qint64 since; // the last frame
        qint64 delay; // of the firing
        qint64 wait;
    };
    const qint64 wait = kPeriod + FrameWakeups::kMarginNs;
    for (const Case c : {Case{0, kTick, wait}, Case{kPeriod, kTick, wait}, Case{2 * kPeriod, kTick, wait},
                         Case{2 * kPeriod + 1, kTick, 0}, Case{10 * kPeriod, kTick, 0}, Case{-1, kTick, 0},
                         Case{0, 2 * kPeriod, wait}, Case{0, 2 * kPeriod + 1, 0}, Case{0, 700'000'000, 0},
                         Case{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "since " << c.since << ", delay " << c.delay);
        EXPECT_EQ(frames.allowedWaitNs(frame + c.since, c.delay), c.wait);
    }
}

TEST(FrameWakeups, EachFrameRunsEveryRunLoopStillThere)
{
    FrameWakeups frames;
    std::vector<char> ran;
    int first = 0, second = 0;
    frames.addRunner(&first, [&] {
        ran.push_back('a');
        frames.removeRunner(&second); // ended by what the first one ran
    });
    frames.addRunner(&second, [&] { ran.push_back('b'); });
    frames.frameBegins(0, kPeriod);
    EXPECT_EQ(ran, std::vector<char>{'a'});

    frames.removeRunner(&first);
    frames.frameBegins(kPeriod, kPeriod);
    EXPECT_EQ(ran, std::vector<char>{'a'}) << "a removed runner is not run";
}

// The Qt run loop with frames being drawn: what falls due by a frame runs
// there, in due order, and not again when its own timer would have come.
TEST(QtRunLoop, FiringsDueByAFrameRunAtItEarliestFirstAndOnce)
{
    FrameWakeups frames;
    QtRunLoopImplementation loop(frames);
    frames.frameBegins(platform::monotonicNs(), kPeriod); // frames are being drawn

    // Each due a nanosecond after it is scheduled, so in the order scheduled.
    std::vector<int> fired;
    for (int i = 1; i <= 2; ++i)
        loop.schedule(Seconds(1e-9), [&fired, i] { fired.push_back(i); });
    const quint64 cancelled = loop.schedule(Seconds(1e-9), [&] { fired.push_back(-1); });
    loop.cancel(cancelled);
    loop.schedule(Seconds(3600), [&] { fired.push_back(99); });
    // A firing that arms another one already due (a timer behind its schedule) has it run in the
    // same frame; one it makes due only from now on waits, so a chain cannot hold the frame.
    loop.schedule(Seconds(1e-9), [&] {
        fired.push_back(3);
        loop.schedule(Seconds(-1e-3), [&] { fired.push_back(6); });
        loop.schedule(Seconds(0), [&] { fired.push_back(7); });
    });
    for (int i = 4; i <= 5; ++i)
        loop.schedule(Seconds(1e-9), [&fired, i] { fired.push_back(i); });
    // No event is handled in between: the next frame runs them, not their timers.
    frames.frameBegins(platform::monotonicNs(), kPeriod);
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3, 6, 4, 5})) << "6 was due a millisecond before 4 and 5";

    // Scheduled after them with the same wait, this one's timer comes after theirs would have.
    bool last = false;
    loop.schedule(Seconds(1e-9), [&] { last = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return last; }, 5000)) << "with no frame, its own timer runs it";
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3, 6, 4, 5, 7})) << "what ran at the frame does not run again";
}
