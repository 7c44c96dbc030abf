/*
 * Checks the rating record kept in the settings and the prompt that depends on it. Most tests fill
 * a store through write, run one Ratewise call on a TestPlatform and compare the outcome through
 * expect, often a second time on a reopened store to prove that it was flushed. Activations update
 * the version, launch count and thresholds; the prompt compares the days and launches since then
 * with those thresholds, and its answer changes the record again. Time comes from the platform's
 * virtual clock, so dates are exact.
 */
#include "support/TestPlatform.h"

#include "rating/Ratewise.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

using namespace lumino::ratewise;
using lumino::Ratewise;

namespace {

// The rating record, as far as a case sets or checks it.
struct Record {
    // An empty field means "leave alone": write does not set it and expect does not check it,
    // which lets a case tell a missing key from a zero. The cases below fill the fields by
    // position, so their order matters.
    std::optional<QString> current;
    std::optional<QString> original;
    std::optional<double> launchDate;
    std::optional<qint64> count;
    std::optional<qint64> launchTotal;
    std::optional<qint64> dayTotal;
    std::optional<bool> rated;
    std::optional<bool> declined;
};

// Sets just the filled fields, so a key left out of the case stays absent from the store.
void write(platform::SettingsStore& s, const Record& r)
{
    if (r.current)
        s.setString(kRatewiseCurrentVersion, *r.current);
    if (r.original)
        s.setString(kRatewiseOriginalVersion, *r.original);
    if (r.launchDate)
        s.setDouble(kRatewiseLaunchDate, *r.launchDate);
    if (r.count)
        s.setInteger(kRatewiseLaunchCount, *r.count);
    if (r.launchTotal)
        s.setInteger(kRatewiseLaunchCountTotal, *r.launchTotal);
    if (r.dayTotal)
        s.setInteger(kRatewiseDayCountTotal, *r.dayTotal);
    if (r.rated)
        s.setBool(kRatewiseRatedCurrentVersion, *r.rated);
    if (r.declined)
        s.setBool(kRatewiseDeclinedToRate, *r.declined);
}

// Uses non-fatal checks, so one wrong field does not hide the others.
void expect(platform::SettingsStore& s, const Record& r)
{
    if (r.current)
        EXPECT_EQ(s.stringForKey(kRatewiseCurrentVersion), *r.current);
    if (r.original)
        EXPECT_EQ(s.stringForKey(kRatewiseOriginalVersion), *r.original);
    if (r.launchDate)
        EXPECT_DOUBLE_EQ(s.doubleForKey(kRatewiseLaunchDate), *r.launchDate);
    if (r.count)
        EXPECT_EQ(s.integerForKey(kRatewiseLaunchCount), *r.count);
    if (r.launchTotal)
        EXPECT_EQ(s.integerForKey(kRatewiseLaunchCountTotal), *r.launchTotal);
    if (r.dayTotal)
        EXPECT_EQ(s.integerForKey(kRatewiseDayCountTotal), *r.dayTotal);
    if (r.rated)
        EXPECT_EQ(s.boolForKey(kRatewiseRatedCurrentVersion), *r.rated);
    if (r.declined)
        EXPECT_EQ(s.boolForKey(kRatewiseDeclinedToRate), *r.declined);
}

// Lies 100,000,000 seconds before the test clock's start, so a date that was kept cannot be
// mistaken for one that was rewritten.
constexpr double kThen = 1600000000.0;

} // namespace

// The bundle version of the test platform is "2.1.0"; its clock starts at
// 1700000000.
TEST(Ratewise, AppLaunchedKeepsTheRecordForEveryPath)
{
    const double now = 1700000000.0;
    struct Case {
        const char* name;
        Record before;
        Record after;
    };
    // Fields run: current version, original version, launch date, count, launch threshold, day
    // threshold, rated, declined. A new version after an answer restarts the period with count 1
    // and thresholds 5 and 2. Without an answer the count stays, and a threshold that is close
    // moves to count + 4: 7 gives 11 and 6 gives 10, while 5 would give 9 and leaves the 10 alone.
    // In the string comparison case the count stays at 3; the same version would have made it 4.
    const Case cases[] = {
        {"first activation on an empty store", {},
         {"2.1.0", "2.1.0", now, 1, 10, 3, false, false}},
        {"same version counts one more and keeps the date",
         {"2.1.0", "2.1.0", kThen, 1, 10, 3, false, false},
         {"2.1.0", "2.1.0", kThen, 2, 10, 3, false, false}},
        {"missing thresholds are set, then the same version counts",
         {"2.1.0", "2.0", kThen, 4, std::nullopt, std::nullopt, false, false},
         {"2.1.0", "2.0", kThen, 5, 10, 3, false, false}},
        {"missing thresholds, then a new version goes on counting",
         {"2.0", "2.0", kThen, 4, std::nullopt, std::nullopt, false, false},
         {"2.1.0", "2.0", kThen, 4, 10, 3, false, false}},
        {"new version after rating opens a period with lower thresholds",
         {"2.0", "1.0", kThen, 9, 10, 3, true, false},
         {"2.1.0", "1.0", now, 1, 5, 2, false, false}},
        {"new version after declining opens a period too",
         {"2.0", "1.0", kThen, 9, 11, 3, false, true},
         {"2.1.0", "1.0", now, 1, 5, 2, false, false}},
        {"new version, count 7 of 10: the threshold becomes 11",
         {"2.0", "1.0", kThen, 7, 10, 3, false, false},
         {"2.1.0", "1.0", kThen, 7, 11, 3, false, false}},
        {"new version, count 6 of 10: the threshold is written as 10",
         {"2.0", "1.0", kThen, 6, 10, 3, false, false},
         {"2.1.0", "1.0", kThen, 6, 10, 3, false, false}},
        {"new version, count 5 of 10: the threshold stays",
         {"2.0", "1.0", kThen, 5, 10, 3, false, false},
         {"2.1.0", "1.0", kThen, 5, 10, 3, false, false}},
        {"versions compare as strings: 2.1.00 is not 2.1.0",
         {"2.1.00", "1.0", kThen, 3, 10, 3, false, false},
         {"2.1.0", "1.0", kThen, 3, 10, 3, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlatform p;
        write(*p.settings, c.before);
        // Taken after write, so only flushes made by appLaunched are counted; it must make exactly
        // one.
        const int syncs = p.settings->synchronizeCount();
        Ratewise::appLaunched(*p.services);
        expect(*p.settings, c.after);
        EXPECT_EQ(p.settings->synchronizeCount(), syncs + 1);
        // What was flushed is what a restart reads.
        expect(*p.reopenSettings(), c.after);
    }
}

TEST(Ratewise, TwoActivationsOfOneVersion)
{
    TestPlatform p;
    Ratewise::appLaunched(*p.services);
    // An hour passes between the activations, yet the expected date is still that of the first
    // one; only the count moves, from 1 to 2.
    p.clock().advanceClock(3600s);
    Ratewise::appLaunched(*p.services);
    expect(*p.settings, {"2.1.0", "2.1.0", 1700000000.0, 2, 10, 3, false, false});
}

TEST(Ratewise, ReviewAddressCarriesTheStoreId)
{
    // Both occurrences of the placeholder have to be replaced, not just the first.
    EXPECT_EQ(Ratewise::fillTemplate(QStringLiteral("x?id=APP_ID&again=APP_ID"), 42),
              QStringLiteral("x?id=42&again=42"));
    EXPECT_TRUE(Ratewise::reviewURL().toString().contains(QStringLiteral("viewContentsUserReviews")));
    EXPECT_FALSE(Ratewise::reviewURL().toString().contains(QStringLiteral("APP_ID")));
    EXPECT_EQ(Ratewise::reviewURL().scheme(), QStringLiteral("itms-apps"));
}

TEST(Ratewise, PromptIsDueOnlyAfterBothThresholdsArePassed)
{
    struct Case {
        double daysAgo;
        qint64 count;
        bool reachable;
        bool rated;
        bool prompted;
    };
    const Case cases[] = {
        {3.5, 11, true, false, true},   // both strictly above
        {3.0, 11, true, false, false},  // exactly 3 days is not more
        {3.5, 10, true, false, false},  // a count equal to the threshold is not more
        {3.5, 11, false, false, false}, // offline: no prompt
        {3.5, 11, true, true, false},   // rated: never
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.daysAgo << " days, count " << c.count);
        TestPlatform p;
        p.network.reachable = c.reachable;
        // Moves the launch date back from the clock's start: 3.5 days are 302,400 seconds, giving
        // 1699697600.
        write(*p.settings, {"2.1.0", "2.1.0", 1700000000.0 - c.daysAgo * 86400, c.count, 10, 3, c.rated, false});
        Ratewise::showPromptIfNeeded(*p.services);
        // Gives the run loop 100 ms to deliver anything scheduled, so a delayed prompt would also
        // be caught in the cases that expect none.
        p.clock().advanceBy(100ms);
        // Fatal on a mismatch, because shown[0] is read below.
        ASSERT_EQ(p.alerts.shown.size(), c.prompted ? 1 : 0);
        if (c.prompted) {
            EXPECT_FALSE(p.alerts.shown[0].hasTitle);
            p.alerts.lastAlert()->clickButton(2);
            EXPECT_EQ(p.alerts.shown[0].message,
                      "If you enjoy using Lumino 2X, please support us by rating it! Without your support we don't exist.");
            EXPECT_EQ(p.alerts.shown[0].buttons,
                      (QStringList{"No, thank you", "Rate Lumino 2X", "Remind me later"}));
        }
        // A prompt that is done (answered, or never shown) goes away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(Ratewise, PromptAnswersUpdateTheRecord)
{
    struct Case {
        int index;
        QString system;
        Record after;
        QString opened;
    };
    // Index 0 declines, 1 rates and 2 postpones. Postponing raises the thresholds from 10 to 15
    // launches and from 3 to 5 days; the other answers leave them. Which address rating opens
    // depends on the system version: the review page on 6.1, the app's page on 16.1. The versions,
    // date and count are left out and so go unchecked.
    const Case cases[] = {
        {0, "16.1", {.launchTotal = 10, .dayTotal = 3, .rated = false, .declined = true}, ""},
        {1, "6.1", {.launchTotal = 10, .dayTotal = 3, .rated = true, .declined = false}, "viewContentsUserReviews"},
        {1, "16.1", {.launchTotal = 10, .dayTotal = 3, .rated = true, .declined = false}, "/app/id"},
        {2, "16.1", {.launchTotal = 15, .dayTotal = 5, .rated = false, .declined = false}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        TestPlatform p;
        // The device has to be replaced before the services are rebuilt, and the reference to the
        // services taken only after that, or the prompt would work with the old device.
        p.device = std::make_unique<platform::Device>("iPhone", c.system, "x86_64", QSizeF(896, 414));
        p.rebuildServices();
        platform::Platform& services = *p.services;
        write(*p.settings, {"2.1.0", "2.1.0", 1000.0, 11, 10, 3, false, false});
        auto* prompt = new Ratewise(services);
        // Called directly, so the thresholds and the network check of showPromptIfNeeded are not
        // part of this test.
        prompt->showPrompt();
        ASSERT_NE(p.alerts.lastAlert(), nullptr);
        p.alerts.lastAlert()->clickButton(c.index);
        expect(*p.reopenSettings(), c.after);
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(p.application.opened.isEmpty());
        } else {
            ASSERT_EQ(p.application.opened.size(), 1);
            EXPECT_TRUE(p.application.opened[0].toString().contains(c.opened));
        }
        // No Qt event loop runs here, so deferred deletions would stay queued. Sending them now
        // destroys the prompt while the platform it was built on still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
