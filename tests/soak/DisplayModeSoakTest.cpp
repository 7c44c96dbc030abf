// A two-line message looping in display mode for a whole day of virtual
// time, on a device that beeps at each pass: the timers, the audio players,
// the live objects and the heap must stay as they were after the first hour.

#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "platform/SettingsStore.h"
#include "marquee/SignLine.h"

#include <QObject>

#include <gtest/gtest.h>

#include <malloc.h>

using namespace std::chrono_literals;

// Qt's hook table for tools that track objects (QtCore exports it; the
// indices are those of its private qhooks_p.h).
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

namespace {

constexpr int kAddQObjectHook = 3;
constexpr int kRemoveQObjectHook = 4;

// Counts the QObjects alive in the process while in scope.
class LiveObjectCount {
public:
    LiveObjectCount()
    {
        savedAdd_ = qtHookData[kAddQObjectHook];
        savedRemove_ = qtHookData[kRemoveQObjectHook];
        qtHookData[kAddQObjectHook] = reinterpret_cast<quintptr>(&added);
        qtHookData[kRemoveQObjectHook] = reinterpret_cast<quintptr>(&removed);
    }
    ~LiveObjectCount()
    {
        qtHookData[kAddQObjectHook] = savedAdd_;
        qtHookData[kRemoveQObjectHook] = savedRemove_;
    }
    // Objects made minus objects destroyed since the count began.
    static long value() { return count_; }

private:
    static void added(QObject*) { ++count_; }
    static void removed(QObject*) { --count_; }
    static inline long count_ = 0;
    quintptr savedAdd_ = 0;
    quintptr savedRemove_ = 0;
};

struct Sample {
    int pendingTimers;
    int wakeUps;
    int playersAlive;
    long liveObjects;
    int screens;
    int alerts;
    size_t heapInUse;
    bool operator==(const Sample&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sample& s)
{
    return out << "timers " << s.pendingTimers << ", wake-ups " << s.wakeUps << ", players " << s.playersAlive
               << ", objects " << s.liveObjects << ", screens " << s.screens << ", alerts " << s.alerts
               << ", heap " << s.heapInUse;
}

// The sanitizer build runs every step many times slower; it soaks for a
// shorter day, long enough for thousands of passes of each line.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kHours = 3;
#else
constexpr int kHours = 24;
#endif

} // namespace

TEST(DisplayModeSoak, ADayOfLoopingKeepsTimersPlayersAndMemoryFlat)
{
    LiveObjectCount objects;
    MainScreenHarness screen(QStringLiteral("iPod touch"), QSizeF(896, 414));
    platform::SettingsStore& settings = *screen.platform.settings;
    settings.setString("AppOpenFirstTime", "1");
    settings.setString("TBDisplayed", "Hi");
    settings.setString("TBDisplayed2", "Yo");
    settings.setFloat("textSpeed", 6);
    settings.setFloat("textSpeed2", 5.5f);
    settings.setBool("vib", true);
    settings.setBool("loop11", true);
    screen.start();
    lumino::ViewController* vc = screen.controller;
    RecordingSound& sound = screen.platform.sound;
    vc->displayButton(vc->displayButton_);
    ASSERT_TRUE(vc->line(lumino::Line::One).displayStartTimer() || vc->line(lumino::Line::One).displayTimer());

    auto sample = [&] {
        // What the stand-ins record for the test grows by design; it is no
        // state of the app.
        sound.playersMade.clear();
        sound.playersMade.squeeze();
        return Sample{screen.platform.runLoop->pendingTimerCount(),
                      screen.platform.clock().pendingWakeUps(),
                      sound.playersAlive,
                      LiveObjectCount::value(),
                      int(screen.platform.screens.screenObjects().size()),
                      int(screen.platform.alerts.shown.size()),
                      mallinfo2().uordblks};
    };

    // The first hour settles every lazily made thing; each later hour must
    // end where it did.
    screen.platform.clock().advanceBy(3600s);
    const Sample settled = sample();
    const int playsInFirstHour = sound.plays;
    EXPECT_GT(playsInFirstHour, 1000);
    EXPECT_LE(settled.pendingTimers, 2);
    EXPECT_EQ(settled.pendingTimers, settled.wakeUps);
    EXPECT_LE(settled.playersAlive, 1);
    for (int hour = 2; hour <= kHours; ++hour) {
        const int playsBefore = sound.plays;
        screen.platform.clock().advanceBy(3600s);
        const Sample now = sample();
        SCOPED_TRACE(hour);
        EXPECT_EQ(now.pendingTimers, settled.pendingTimers);
        EXPECT_EQ(now.wakeUps, settled.wakeUps);
        EXPECT_EQ(now.playersAlive, settled.playersAlive);
        EXPECT_EQ(now.liveObjects, settled.liveObjects);
        EXPECT_EQ(now.screens, settled.screens);
        EXPECT_EQ(now.alerts, settled.alerts);
        // The heap may breathe a little, never grow with the passes.
        EXPECT_LE(now.heapInUse, settled.heapInUse + 64 * 1024) << now;
        // Every hour is as busy as the first.
        EXPECT_NEAR(sound.plays - playsBefore, playsInFirstHour, playsInFirstHour / 50);
    }

    // The sign is still scrolling, and a tap brings the main screen back.
    const double before = vc->scrollingLabel->center().x() + vc->scrollingLabel2->center().x();
    screen.platform.clock().advanceBy(50ms);
    EXPECT_NE(vc->scrollingLabel->center().x() + vc->scrollingLabel2->center().x(), before);
    vc->touchButton(vc->touchButton_);
    screen.platform.clock().advanceBy(1s);
    EXPECT_FALSE(vc->line(lumino::Line::One).displayTimer());
    EXPECT_FALSE(vc->line(lumino::Line::Two).displayTimer());
    EXPECT_TRUE(vc->line(lumino::Line::One).previewTimer() && vc->line(lumino::Line::One).previewTimer()->isValid());
}
