/*
 * Checks how a planner turns a look into a plan for drawing glowing text. Setters change the look
 * and report whether it differed, replan builds a plan from it, and plan() hands that out, or null
 * while there is no text. Layout happens later, in the plan's first renderTile, so the
 * measurements read back through the planner stay at zero until then.
 */
#include "GlowPlanner.h"

#include <gtest/gtest.h>

#include <functional>

using platform::GlowPlanner;
using platform::GlowScratch;

TEST(GlowPlanner, EachPartOfTheLookCountsAsAChangeOnlyWhenItDiffers)
{
    GlowPlanner planner;
    struct Case {
        const char* name;
        std::function<bool()> set;
        bool changes;
    };
    // The order matters: the cases share one planner, and each compares with what the earlier ones
    // left. "The same text" is no change only because "a text" ran before it, and the "as it was"
    // rows pin the defaults.
    const Case cases[] = {
        {"a text", [&] { return planner.setText(QStringLiteral("Hello")); }, true},
        {"the same text", [&] { return planner.setText(QStringLiteral("Hello")); }, false},
        {"white, as it was", [&] { return planner.setColor(Qt::white); }, false},
        {"red", [&] { return planner.setColor(Qt::red); }, true},
        {"Verdana, as it was", [&] { return planner.setFamily(QStringLiteral("Verdana")); }, false},
        {"another family", [&] { return planner.setFamily(QStringLiteral("DejaVu Sans")); }, true},
        {"17, as it was", [&] { return planner.setSize(17); }, false},
        {"a size", [&] { return planner.setSize(120); }, true},
        {"a glow colour", [&] { return planner.setGlowColor(Qt::blue); }, true},
        {"a glow radius", [&] { return planner.setGlowRadius(22); }, true},
        {"the same radius", [&] { return planner.setGlowRadius(22); }, false},
        {"a glow opacity", [&] { return planner.setGlowOpacity(0.9); }, true},
        {"unknown backdrop, as it was", [&] { return planner.setBackdrop(Qt::transparent); }, false},
        {"a black backdrop", [&] { return planner.setBackdrop(Qt::black); }, true},
        {"no text", [&] { return planner.setText(QString()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calling set both applies the change and returns the answer, so it must run exactly once
        // per case.
        EXPECT_EQ(c.set(), c.changes);
    }
    const GlowPlanner::Look& look = planner.look();
    EXPECT_EQ(look.color, QColor(Qt::red));
    EXPECT_EQ(look.family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(look.size, 120);
    EXPECT_EQ(look.glowColor, QColor(Qt::blue));
    EXPECT_EQ(look.glowOpacity, 0.9);
    EXPECT_EQ(look.backdrop, QColor(Qt::black));
}

TEST(GlowPlanner, APlanCarriesTheLookAndAPadOfThreeRadiiRoundedUp)
{
    GlowPlanner planner;
    planner.replan(1, false, GlowPlanner::FreshLayout);
    EXPECT_EQ(planner.plan(), nullptr) << "no text, nothing to draw";
    EXPECT_EQ(planner.width(), 0);

    planner.setText(QStringLiteral("Hello"));
    planner.setColor(Qt::red);
    planner.setSize(400);
    planner.setGlowColor(Qt::magenta);
    planner.setGlowOpacity(0.9);
    planner.setBackdrop(Qt::black);
    struct Case {
        double radius;
        double dpr;
        bool opaque;
        int pad;
    };
    // The pad is three radii rounded up: 3 × 22 = 66, and 3 × 7.2 = 21.6 gives 22. That second
    // case has a dpr of 2, so the pad is not multiplied by it.
    for (const Case c : {Case{22, 1, true, 66}, Case{7.2, 2, false, 22}, Case{0, 1.5, true, 0}}) {
        SCOPED_TRACE(c.radius);
        planner.setGlowRadius(c.radius);
        planner.replan(c.dpr, c.opaque, GlowPlanner::FreshLayout);
        // Stops the test here on null, since the plan is dereferenced next.
        ASSERT_NE(planner.plan(), nullptr);
        const platform::GlowPlan& plan = *planner.plan();
        EXPECT_EQ(plan.text, QStringLiteral("Hello"));
        EXPECT_EQ(plan.family, QStringLiteral("Verdana"));
        EXPECT_EQ(plan.size, 400);
        EXPECT_EQ(plan.color, QColor(Qt::red));
        EXPECT_EQ(plan.glowColor, QColor(Qt::magenta));
        EXPECT_EQ(plan.radius, c.radius);
        EXPECT_EQ(plan.opacity, 0.9);
        EXPECT_EQ(plan.backdrop, QColor(Qt::black));
        EXPECT_EQ(plan.dpr, c.dpr);
        EXPECT_EQ(plan.opaque, c.opaque);
        EXPECT_EQ(plan.pad, c.pad);
    }
}

TEST(GlowPlanner, TheSameLookDrawnAnotherWayKeepsWhatWasLaidOut)
{
    GlowPlanner planner;
    planner.setText(QStringLiteral("Hello, world"));
    planner.setSize(60);
    planner.replan(1, false, GlowPlanner::FreshLayout);
    EXPECT_EQ(planner.longestLayout(), 0);
    EXPECT_EQ(planner.width(), 0) << "not laid out before its first tile";
    GlowScratch scratch;
    planner.plan()->renderTile(0, scratch);
    // "Hello, world" has 12 characters, counting the comma and the space.
    EXPECT_EQ(planner.longestLayout(), 12) << "the whole line at once";
    const double width = planner.width();
    // The bounds are loose because the measured width depends on the font the machine supplies.
    EXPECT_GT(width, 200);
    EXPECT_LT(width, 600);

    // SameLayout carries the longest layout over to the new plan, while the width is measured
    // afresh by each plan.
    planner.replan(1, true, GlowPlanner::SameLayout);
    EXPECT_EQ(planner.longestLayout(), 12);
    EXPECT_EQ(planner.width(), 0) << "the new plan is laid out with its own first tile";
    planner.plan()->renderTile(0, scratch);
    EXPECT_EQ(planner.width(), width);

    // FreshLayout forgets the 12 even though the look has not changed.
    planner.replan(1, true, GlowPlanner::FreshLayout);
    EXPECT_EQ(planner.longestLayout(), 0);
}
