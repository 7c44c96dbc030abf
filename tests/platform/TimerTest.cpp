/*
 * Runs Timer against a run loop whose virtual clock moves only when a test moves it, so firing
 * times can be compared to the microsecond without waiting. Each test builds a run loop, schedules
 * through Timer::scheduledTimer and then steps the clock; callbacks record into local variables
 * captured by reference, which the test reads between steps. advanceBy moves time and delivers
 * what falls due, while advanceClock moves time alone and so imitates a busy loop.
 */
#include "support/VirtualRunLoop.h"

#include "platform/EventLateness.h"
#include "platform/RunLoop.h"
#include "platform/Timer.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

using platform::Repeats;
using platform::Timer;

namespace {

// A run loop on a virtual clock that starts at 1000 seconds. The loop owns the clock, so the raw
// pointer is good only while the loop lives.
struct Loop {
    Loop()
    {
        auto impl = std::make_unique<VirtualRunLoopImplementation>(1000.0);
        // Taken before the move below, which leaves impl empty.
        clock = impl.get();
        loop = std::make_unique<platform::RunLoop>(std::move(impl));
    }
    VirtualRunLoopImplementation* clock;
    std::unique_ptr<platform::RunLoop> loop;
};

} // namespace

TEST(Timer, FirstFiringComesOneIntervalAfterScheduling)
{
    Loop l;
    int fired = 0;
    auto t = Timer::scheduledTimer(*l.loop, 700ms, Repeats::No, [&](Timer&) { ++fired; });
    l.clock->advanceBy(699ms);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(t->isValid());
    // 699 ms and 1 ms make up the full interval: the firing comes at the mark itself, not after
    // it.
    l.clock->advanceBy(1ms);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(t->isValid());
    l.clock->advanceBy(5s);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(l.loop->pendingTimerCount(), 0);
}

TEST(Timer, RepeatsEveryIntervalWithoutDriftUntilInvalidated)
{
    Loop l;
    std::vector<double> times;
    auto t = Timer::scheduledTimer(*l.loop, 10ms, Repeats::Yes, [&](Timer&) { times.push_back(l.loop->now()); });
    l.clock->advanceBy(1s);
    // The marks run from 1000.01 to 1001.0, and the one at the very end of the second counts: 1 s
    // / 10 ms = 100 firings.
    ASSERT_EQ(times.size(), 100u);
    EXPECT_DOUBLE_EQ(times.front(), 1000.01);
    EXPECT_DOUBLE_EQ(times.back(), 1001.0);
    t->invalidate();
    l.clock->advanceBy(1s);
    EXPECT_EQ(times.size(), 100u);
    EXPECT_EQ(l.loop->pendingTimerCount(), 0);
}

TEST(Timer, LateFiringsKnowHowLateTheyAreAndKeepTheGrid)
{
    // A busy loop: the clock moves on while nothing is delivered.
    struct Case {
        const char* name;
        double busyFor;                // after the first firing
        std::vector<qint64> lateNs;    // of the firings delivered when the loop is free again
        int firingsByOne;              // in the first second
    };
    // Times count from scheduling, and the first firing is at 10 ms. Busy for 25.5 ms, the loop is
    // free at 35.5 ms: the marks at 20 and 30 ms are 15.5 and 5.5 ms late. Busy for 100 ms, it is
    // free at 110 ms: only the mark at 20 ms is delivered, 90 ms late, the nine from 30 to 110 ms
    // are dropped, and 100 - 9 = 91 firings remain.
    const std::vector<Case> cases{
        {"a few milliseconds", 0.0135, {3'500'000}, 100},
        {"a slow frame: the missed firing follows at once", 0.0255, {15'500'000, 5'500'000}, 100},
        {"four intervals behind: all caught up", 0.045, {35'000'000, 25'000'000, 15'000'000, 5'000'000}, 100},
        {"a long stall: the missed firings are skipped", 0.1, {90'000'000}, 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loop l;
        std::vector<std::pair<double, qint64>> firings; // (now, lateness)
        auto t = Timer::scheduledTimer(*l.loop, 10ms, Repeats::Yes, [&](Timer&) {
            firings.emplace_back(l.loop->now(), platform::eventLatenessNs());
        });
        l.clock->advanceBy(10ms);
        l.clock->advanceClock(platform::Seconds(c.busyFor));
        // Moves no time; it only delivers what fell due during the stall, so all these firings see
        // the same now().
        l.clock->advanceBy(0s);
        // Fatal on a mismatch, because the loop below indexes firings by the expected count.
        ASSERT_EQ(firings.size(), 1 + c.lateNs.size());
        for (size_t i = 0; i < c.lateNs.size(); ++i) {
            EXPECT_EQ(firings[1 + i].second, c.lateNs[i]) << "firing " << i;
            EXPECT_DOUBLE_EQ(firings[1 + i].first, 1000.01 + c.busyFor);
        }
        // 10 ms, busyFor and this remainder add up to one second, so every case ends at 1001.0.
        l.clock->advanceBy(platform::Seconds(1.0 - 0.01 - c.busyFor));
        EXPECT_EQ(int(firings.size()), c.firingsByOne);
        // Back on the 10 ms grid, on time.
        EXPECT_DOUBLE_EQ(firings.back().first, 1001.0);
        EXPECT_EQ(firings.back().second, 0);
        t->invalidate();
    }
    EXPECT_EQ(platform::eventLatenessNs(), 0) << "outside a firing";
}

TEST(Timer, InvalidateFromItsOwnFiringStopsIt)
{
    Loop l;
    int fired = 0;
    // The returned handle is dropped, so the reference passed to the callback is the only way to
    // stop the timer.
    Timer::scheduledTimer(*l.loop, 10ms, Repeats::Yes, [&](Timer& t) {
        if (++fired == 3)
            t.invalidate();
    });
    l.clock->advanceBy(1s);
    EXPECT_EQ(fired, 3);
}

TEST(Timer, ARunLoopKeepsAOneShotTimerThatNobodyHolds)
{
    Loop l;
    bool fired = false;
    Timer::scheduledTimer(*l.loop, 10ms, Repeats::No, [&](Timer&) { fired = true; });
    EXPECT_EQ(l.loop->pendingTimerCount(), 1);
    l.clock->advanceBy(10ms);
    EXPECT_TRUE(fired);
}

TEST(Timer, TimersDueAtTheSameMomentFireInSchedulingOrder)
{
    Loop l;
    std::string order;
    Timer::scheduledTimer(*l.loop, 50ms, Repeats::No, [&](Timer&) { order += 'a'; });
    Timer::scheduledTimer(*l.loop, 50ms, Repeats::No, [&](Timer&) { order += 'b'; });
    Timer::scheduledTimer(*l.loop, 20ms, Repeats::No, [&](Timer&) { order += 'c'; });
    l.clock->advanceBy(50ms);
    // c is scheduled last but due first; a and b tie at 50 ms and keep their order.
    EXPECT_EQ(order, "cab");
}

// On a clock that counts seconds since 1970, ten-millisecond ticks still land
// exactly on their marks: a check just before a mark sees the earlier count.
TEST(Timer, TicksLandExactlyOnTheirMarksOnAnEpochClock)
{
    // Near 1.8e9 neighbouring doubles lie about 0.24 microseconds apart, so 10 ms steps cannot be
    // held exactly, and the 1 us margin checked below is only about four such steps.
    auto impl = std::make_unique<VirtualRunLoopImplementation>(1797599863.1640272);
    VirtualRunLoopImplementation* clock = impl.get();
    platform::RunLoop loop(std::move(impl));
    int ticks = 0;
    auto t = Timer::scheduledTimer(loop, 10ms, Repeats::Yes, [&](Timer&) { ++ticks; });
    for (int n = 1; n <= 1000; ++n) {
        clock->advanceBy(10ms - 1us);
        ASSERT_EQ(ticks, n - 1) << "before mark " << n;
        clock->advanceBy(1us);
        ASSERT_EQ(ticks, n) << "at mark " << n;
    }
    t->invalidate();
}

// A run loop that ends lets go of the timers it still holds: nothing keeps a
// timer nobody else holds, and one a caller kept is invalid, not dangling.
TEST(Timer, ARunLoopThatEndsInvalidatesItsTimers)
{
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<int> captured = owner;
    std::shared_ptr<Timer> kept;
    std::weak_ptr<Timer> unheld;
    {
        Loop l;
        // The callback holds a copy of owner. Once owner is reset below, that copy is the only
        // one, so captured expires only when the callback itself is destroyed.
        Timer::scheduledTimer(*l.loop, 700ms, Repeats::No, [owner](Timer&) { ++*owner; });
        kept = Timer::scheduledTimer(*l.loop, 10ms, Repeats::Yes, [](Timer&) {});
        unheld = Timer::scheduledTimer(*l.loop, 1s, Repeats::Yes, [](Timer&) {});
        owner.reset();
        EXPECT_EQ(l.loop->pendingTimerCount(), 3);
    }
    EXPECT_TRUE(captured.expired());
    EXPECT_TRUE(unheld.expired());
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->isValid());
    // Invalidating again, with the run loop already gone, has to be harmless.
    kept->invalidate();
    kept.reset();
}
