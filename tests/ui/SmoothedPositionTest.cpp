#include "SmoothedPosition.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

using platform::SmoothedPosition;

namespace {

constexpr qint64 kMs = 1'000'000;

// A tick that sets the model's x, and whether it counts as a new x.
struct Tick {
    double x;
    qint64 dueMs10; // due time in tenths of a millisecond
    bool counts;
};
// A frame and the offset it draws the item at, and whether frames still have some way to go.
struct Frame {
    qint64 atMs10;
    double offset;
    bool moving;
};

} // namespace

TEST(SmoothedPosition, FramesBetweenTicksShowTheItemOffByWhatIsLeftOfTheStep)
{
    SmoothedPosition p;
    const std::vector<std::variant<Tick, Frame>> steps = {
        Frame{50, 0, false},           // before any x
        Tick{1000, 0, true},
        Frame{50, 0, false},           // the first x is shown at once
        Tick{1000, 100, false},        // the same x again: no new sample
        Tick{997, 100, true},
        Frame{150, 1.5, true},         // half a tick behind: half the step still to go
        Frame{200, 0, false},          // a tick behind: there
        Tick{994, 200, true},
        Tick{991, 300, true},
        Frame{325, 2.25, true},        // a quarter into the step from 994 to 991
        Frame{310, 2.25, true},        // a frame timed earlier holds the item, never back
        Tick{991, 1000, false},        // standing still
        Tick{988, 1100, true},         // after a rest the step starts a tick before its own
        Frame{1150, 1.5, true},
        Tick{1200, 1200, true},        // a long move is a jump
        Frame{1250, 0, false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        if (const auto* t = std::get_if<Tick>(&steps[i])) {
            EXPECT_EQ(p.setModelX(t->x, t->dueMs10 * kMs / 10), t->counts);
            EXPECT_EQ(p.modelX(), t->x);
        } else {
            const Frame& f = std::get<Frame>(steps[i]);
            EXPECT_DOUBLE_EQ(p.offsetAt(f.atMs10 * kMs / 10), f.offset);
            EXPECT_EQ(p.moving(), f.moving);
        }
    }
}
