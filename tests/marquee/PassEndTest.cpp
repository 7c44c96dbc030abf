#include "marquee/PassEnd.h"

#include <gtest/gtest.h>

#include <limits>

using namespace lumino;

namespace {

// One case: the inputs first, then the two expected results. Rows are filled by position, so the
// order of the fields must match the table. The device is a model name, not a kind, so the exact
// matching of names is tested as well.
struct Row {
    const char* name;
    ScrollLine line;
    Loop loop;
    Movement movement;
    Alerts alerts;
    const char* device;
    double t1;
    double t2;
    PassAlert alert;
    PassFollow follow;
};

constexpr auto L1 = ScrollLine::One;
constexpr auto L2 = ScrollLine::Two;
constexpr auto Left = Movement::Left;
constexpr auto Right = Movement::Right;
constexpr auto None = PassAlert::None;
constexpr auto Beep = PassAlert::Beep;
constexpr auto Vib = PassAlert::Vibration;
constexpr auto Restart = PassFollow::RestartAfterDelay;
constexpr auto Leave = PassFollow::LeaveDisplayMode;

// The length is in UTF-16 code units and is divided by the speed: ten letters at speed 2 give 5.
double est(const QString& text, float speed)
{
    return passEstimate(text.length(), speed);
}

// An estimate becomes NaN for an empty text at speed 0, as the last test shows.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(PassEnd, DecidesAlertAndWhatFollowsForEveryCase)
{
    // These are named after the length of the text, not the estimate: ten is 5, thirteen 6.5 and
    // fifteen 7.5. The comparisons come out as with the lengths, because the speed is the same:
    // 6.5 / 1.4 is about 4.64, below 5, and 7.5 / 1.4 about 5.36, above it.
    const double ten = est(QStringLiteral("abcdefghij"), 2);
    const double thirteen = est(QStringLiteral("abcdefghijklm"), 2);
    const double fifteen = est(QStringLiteral("abcdefghijklmno"), 2);
    const double empty = est(QString(), 3);
    // Five emoji outside the Basic Multilingual Plane are ten code units.
    const double emoji = est(QStringLiteral("😀😀😀😀😀"), 2);
    const Row rows[] = {
        // One line (line 2 empty, T2 = 0).
        {"loop on, iPhone", L1, Loop::On, Left, Alerts::On, "iPhone", ten, empty, Vib, Restart},
        {"loop on, iPad", L1, Loop::On, Right, Alerts::On, "iPad", ten, empty, Beep, Restart},
        {"loop off, iPhone", L1, Loop::Off, Left, Alerts::On, "iPhone", ten, empty, Vib, Leave},
        {"loop off, iPod touch", L1, Loop::Off, Left, Alerts::On, "iPod touch", ten, empty, Beep, Leave},
        {"loop off, moving right, iPad", L1, Loop::Off, Right, Alerts::On, "iPad", ten, empty, Beep, Leave},
        {"vibrate off", L1, Loop::Off, Left, Alerts::Off, "iPhone", ten, empty, None, Leave},
        {"vibrate off, loop on", L1, Loop::On, Left, Alerts::Off, "iPad", ten, empty, None, Restart},
        {"unknown model", L1, Loop::Off, Left, Alerts::On, "iPod", ten, empty, None, Leave},
        {"model compared exactly", L1, Loop::Off, Left, Alerts::On, "iphone", ten, empty, None, Leave},
        // Two lines: 10 > 13 / 1.4, so line 1 leads; 15 / 1.4 > 10, so line 2 leads.
        {"10 and 13, line 1 ends", L1, Loop::Off, Left, Alerts::On, "iPhone", ten, thirteen, Vib, Leave},
        {"10 and 13, line 2 ends", L2, Loop::Off, Left, Alerts::On, "iPhone", ten, thirteen, None, Restart},
        {"10 and 15, line 1 ends", L1, Loop::Off, Left, Alerts::On, "iPhone", ten, fifteen, None, Restart},
        {"10 and 15, line 2 ends", L2, Loop::Off, Left, Alerts::On, "iPad", ten, fifteen, Beep, Leave},
        {"line 2 leads, loop on", L2, Loop::On, Right, Alerts::On, "iPhone", ten, fifteen, Vib, Restart},
        {"line 2 leads, moving right", L2, Loop::Off, Right, Alerts::On, "iPhone", ten, fifteen, Vib, Leave},
        // Equal estimates: neither leads, nothing ends by itself.
        {"equal, line 1", L1, Loop::Off, Left, Alerts::On, "iPhone", 7.0 / 1.4, 7.0, None, Restart},
        {"equal, line 2", L2, Loop::Off, Left, Alerts::On, "iPad", 7.0 / 1.4, 7.0, None, Restart},
        // Line 1 moving right without loop: 1.2 for the beep, 1.5 for the vibration.
        {"T2/1.4 < T1 <= T2/1.2, iPad", L1, Loop::Off, Right, Alerts::On, "iPad", 9.5, 12, None, Leave},
        {"T1 exactly T2/1.2, iPad", L1, Loop::Off, Right, Alerts::On, "iPad", 10, 12, None, Leave},
        {"T1 above T2/1.2, iPad", L1, Loop::Off, Right, Alerts::On, "iPad", 10.5, 12, Beep, Leave},
        {"T2/1.4 < T1, iPhone", L1, Loop::Off, Right, Alerts::On, "iPhone", 9.5, 12, Vib, Leave},
        {"T2/1.5 < T1 < T2/1.4, iPhone", L1, Loop::Off, Right, Alerts::On, "iPhone", 9.7, 14, Vib, Restart},
        {"T2/1.5 < T1 < T2/1.4, iPad", L1, Loop::Off, Right, Alerts::On, "iPad", 9.7, 14, None, Restart},
        {"T2/1.5 < T1 < T2/1.4, moving left", L1, Loop::Off, Left, Alerts::On, "iPhone", 9.7, 14, None, Restart},
        {"T2/1.5 < T1 < T2/1.4, loop on", L1, Loop::On, Right, Alerts::On, "iPhone", 9.7, 14, None, Restart},
        {"T2/1.5 < T1, line 2 ends", L2, Loop::Off, Right, Alerts::On, "iPhone", 9.7, 14, Vib, Leave},
        // Characters outside the Basic Multilingual Plane count two.
        {"ten units of emoji lead 13", L1, Loop::Off, Left, Alerts::On, "iPhone", emoji, thirteen, Vib, Leave},
        // A NaN estimate compares false both ways.
        {"NaN T2, line 1", L1, Loop::Off, Left, Alerts::On, "iPhone", ten, kNaN, None, Restart},
        {"NaN T1, line 2", L2, Loop::Off, Left, Alerts::On, "iPhone", kNaN, ten, None, Restart},
    };
    for (const Row& r : rows) {
        // Names the row in a failure. The checks below do not stop the loop, so one run reports
        // each row that fails.
        SCOPED_TRACE(r.name);
        const PassEndDecision d =
            decidePassEnd({r.line, r.loop, r.movement, r.alerts,
                           platform::deviceKindOfModel(QString::fromUtf8(r.device)), r.t1, r.t2});
        EXPECT_EQ(d.alert, r.alert);
        EXPECT_EQ(d.follow, r.follow);
    }
}

// The division is done in float and widened afterwards. For 10 / 3 that gives about 3.33333325,
// not the double 3.33333333, and the limits are compared with that value.
TEST(PassEnd, EstimateIsAFloatQuotientOfCodeUnits)
{
    EXPECT_EQ(passEstimate(QStringLiteral("😀").length(), 2), 1.0);
    EXPECT_EQ(passEstimate(10, 3.0f), double(10.0f / 3.0f));
    EXPECT_NE(passEstimate(10, 3.0f), 10.0 / 3.0);
    // NaN is not equal even to itself, so an equality check could not be used here.
    EXPECT_TRUE(std::isnan(passEstimate(0, 0)));
}
