#include "FrameClock.h"
#include "platform/EventLateness.h"
#include "platform/FrameWakeups.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using platform::FrameBeat;

TEST(FrameBeat, BeatsFallOnTheirMarksAndTheNextWakeIsNeverEarly)
{
    const FrameBeat beat{1'000'000'000, 16'666'667};
    struct Case {
        qint64 now;
        qint64 beatBefore;
        int wakeMs;
    };
    for (const Case c : {
             Case{1'000'000'000, 1'000'000'000, 17},   // on a beat: wait for the next
             Case{1'000'000'001, 1'000'000'000, 17},
             Case{1'016'666'666, 1'000'000'000, 1},    // a nanosecond early
             Case{1'016'666'667, 1'016'666'667, 17},
             Case{1'020'000'000, 1'016'666'667, 14},   // 13.33 ms to go
             Case{1'500'000'000, 1'483'333'343, 1},    // beat 30 falls 10 ns later
             Case{999'000'000, 983'333'333, 1},        // before the origin
         }) {
        SCOPED_TRACE(c.now);
        // The division has to round down, not towards zero: 1 ms before the origin belongs to beat
        // -1 at 983'333'333, while truncation would give the origin itself, which is still ahead.
        EXPECT_EQ(beat.beatAtOrBefore(c.now), c.beatBefore);
        const int ms = beat.millisecondsToNextBeat(c.now, c.beatBefore);
        EXPECT_EQ(ms, c.wakeMs);
        // Whole milliseconds must round up. From 1'020'000'000 a wait of 14 ms ends at
        // 1'034'000'000, past the beat at 1'033'333'334; 13 ms would end before it and find no new
        // beat.
        EXPECT_GE(beat.beatAtOrBefore(c.now + qint64(ms) * 1'000'000), c.beatBefore + beat.periodNs)
            << "waking then sees the next beat";
    }
}

TEST(FrameBeat, ABeatThatCameDuringTheLastDrawingIsDueAtOnce)
{
    const FrameBeat beat{0, 16'666'667};
    // The frame of beat 1 was drawn until just past beat 2: beat 2 is due now, not beat 3.
    EXPECT_EQ(beat.millisecondsToNextBeat(33'400'000, 16'666'667), 0);
    // Long past several beats: still at once, and only once (the latest is shown).
    EXPECT_EQ(beat.millisecondsToNextBeat(90'000'000, 16'666'667), 0);
    // With beat 5 (83'333'335) already shown, the next is at 100'000'002, so 10.000002 ms rounds
    // up to 11.
    EXPECT_EQ(beat.millisecondsToNextBeat(90'000'000, beat.beatAtOrBefore(90'000'000)), 11);
}

TEST(FrameBeat, OneFramePerRefreshWithinSaneRates)
{
    struct Case {
        double hz;
        qint64 period;
    };
    // Rates are held between 30 and 120 Hz: 144 gets the period of 120 and 10 that of 30. Zero or
    // a negative rate falls back to 60.
    for (const Case c : {Case{60, 16'666'667}, Case{59.95, 16'680'567}, Case{144, 8'333'333}, Case{75, 13'333'333},
                         Case{0, 16'666'667}, Case{-1, 16'666'667}, Case{10, 33'333'333}}) {
        SCOPED_TRACE(c.hz);
        EXPECT_EQ(FrameBeat::periodFor(c.hz), c.period);
    }
}

namespace {

// A small window and its frame clock, counting the frames it draws.
struct PacedWindow {
    // Becomes null if a test deletes the window itself, which makes the delete in the destructor
    // harmless.
    QPointer<QQuickWindow> window;
    platform::FrameClock* clock = nullptr;
    int frames = 0;

    PacedWindow() : window(new QQuickWindow)
    {
        window->resize(200, 100);
        clock = platform::FrameClock::of(window);
        QObject::connect(window, &QQuickWindow::frameSwapped, [this] { ++frames; });
    }
    ~PacedWindow() { delete window.data(); }

    // Shown, and its first frame drawn.
    bool show()
    {
        window->show();
        return QTest::qWaitForWindowExposed(window) && QTest::qWaitFor([&] { return frames > 0; }, 2000);
    }
    void requestFrame()
    {
        QEvent request(QEvent::UpdateRequest);
        // sendEvent delivers before it returns, so a test can check straight afterwards that
        // nothing was drawn.
        QCoreApplication::sendEvent(window, &request);
    }
};

// A run loop's runner for the frames, for as long as it lives.
struct FrameRunner {
    // The object's own address is the key for removal, so a runner must stay where it was built.
    explicit FrameRunner(std::function<void()> run) { platform::FrameWakeups::shared().addRunner(this, std::move(run)); }
    ~FrameRunner() { platform::FrameWakeups::shared().removeRunner(this); }
};

} // namespace

TEST(FrameClock, APacedWindowHoldsRequestsToDrawUntilTheBeatAndDrawsThemOnce)
{
    PacedWindow w;
    ASSERT_EQ(platform::FrameClock::of(w.window), w.clock) << "one clock per window";
    if (!w.clock->paces())
        GTEST_SKIP() << "this renderer paces its own frames";
    ASSERT_TRUE(w.show());
    const int before = w.frames;
    const qint64 shownBefore = w.clock->frameTimeNs();

    for (int i = 0; i < 5; ++i)
        w.requestFrame();
    EXPECT_EQ(w.frames, before) << "nothing is drawn before the beat";
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frames > before; }, 2000));
    EXPECT_EQ(w.frames, before + 1) << "five requests, one frame";
    EXPECT_GT(w.clock->frameTimeNs(), shownBefore);
    EXPECT_LE(w.clock->frameTimeNs(), platform::monotonicNs());
}

TEST(FrameClock, WhatFallsDueByABeatRunsJustBeforeItsFrameIsDrawn)
{
    PacedWindow w;
    if (!w.clock->paces())
        GTEST_SKIP() << "this renderer paces its own frames";
    ASSERT_TRUE(w.show());

    // It records how many frames were drawn when the beat ran it.
    std::vector<int> ranAt;
    // Declared after the window and the vector it captures, so it is unregistered before either is
    // destroyed.
    const FrameRunner runner([&] { ranAt.push_back(w.frames); });
    const int before = w.frames;
    w.requestFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frames > before; }, 2000));
    ASSERT_EQ(ranAt.size(), 1u) << "one beat, one run";
    EXPECT_EQ(ranAt.front(), before) << "run before the frame is drawn";
    EXPECT_GT(platform::FrameWakeups::shared().allowedWaitNs(platform::monotonicNs(), 10'000'000), 0)
        << "frames are being drawn, so firings may wait for the next";
}

TEST(FrameClock, AFiringThatClosesTheWindowEndsTheFrame)
{
    PacedWindow w;
    if (!w.clock->paces())
        GTEST_SKIP() << "this renderer paces its own frames";
    ASSERT_TRUE(w.show());

    // Deletes the window in the middle of its own beat, so the clock must not go on to draw it.
    const FrameRunner runner([&] { delete w.window.data(); });
    w.requestFrame();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.window.isNull(); }, 2000)) << "the beat ran what was due";
}

// A renderer that asks to draw faster than the screen refreshes, at any
// rate, has no working vertical sync; one that draws at the refresh, however
// unevenly, or stops and starts again, does.
TEST(UnpacedRenderer, IsFoundAfterThirtyRequestsInARowFasterThanTheRefresh)
{
    constexpr qint64 period = 16'666'667;
    struct Case {
        const char* name;
        std::vector<qint64> gapsNs;
        bool found;
    };
    const auto repeat = [](qint64 gap, int n) { return std::vector<qint64>(size_t(n), gap); };
    const auto join = [](std::vector<std::vector<qint64>> parts) {
        std::vector<qint64> v;
        for (const auto& p : parts)
            v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    const std::vector<qint64> uneven = [&] {
        std::vector<qint64> v;
        for (int i = 0; i < 100; ++i) // a late frame, then one that catches up
            v.push_back(i % 2 ? period / 4 : period * 7 / 4);
        return v;
    }();
    const Case cases[] = {
        {"at the refresh", repeat(period, 200), false},
        {"at the refresh, unevenly", uneven, false},
        {"a 75 Hz screen taken for 60 Hz", repeat(13'333'333, 200), false},
        {"llvmpipe's 143 a second", repeat(7'000'000, 30), true},
        {"llvmpipe's 85 a second, each over half a refresh apart", repeat(11'700'000, 30), true},
        {"half a refresh", repeat(period / 2, 200), true},
        {"29 quick, then a rest of a second", join({repeat(7'000'000, 29), {1'000'000'000}}), false},
        {"29 quick, a rest, 29 quick", join({repeat(7'000'000, 29), {1'000'000'000}, repeat(7'000'000, 29)}), false},
        {"a rest, then 30 quick in a row", join({repeat(7'000'000, 29), {1'000'000'000}, repeat(7'000'000, 30)}), true},
        {"long at the refresh, then quick", join({repeat(period, 1000), repeat(11'700'000, 60)}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::UnpacedRenderer r;
        qint64 t = 1'000'000'000;
        bool found = r.request(t, period);
        for (qint64 gap : c.gapsNs)
            found = r.request(t += gap, period);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(r.found(), c.found);
    }
}
