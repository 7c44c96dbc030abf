// Frame expressions and the layout rules of an interface description: the
// parent's size, min and max, shared metrics, and frames that follow new
// screen bounds.

#include "platform/InterfaceDescription.h"

#include <gtest/gtest.h>

using platform::InterfaceDescription;

TEST(FrameExpression, EvaluatesEachFormInItsScope)
{
    // W and H read the first size, 1280 by 800, and lower-case w and h the second, 500 by 300, so
    // letter case decides which size an expression uses.
    const InterfaceDescription::Scope scope{QSizeF(1280, 800), QSizeF(500, 300), {{"panelW", 720}, {"gap", 8}}};
    struct Case {
        const char* expression;
        double value;
    };
    // With panelW at 720 the spare width is 1280 - 334 - 720 = 226, half of it 113, and the
    // longest expression gives 334 + 113 + 720 - 52 = 1115. The gap case needs both a leading
    // minus and precedence: -8 + 2 * 9 = 10.
    const Case cases[] = {
        {"42", 42},
        {"W - 334", 946},
        {"H * 0.5 - 15", 385},
        {"w - 72", 428},
        {"h/2", 150},
        {"min(W - 334, 720)", 720},
        {"min(W - 1000, 720)", 280},
        {"max(0, (W - 334 - panelW) / 2)", 113},
        {"max(0, W - 2000)", 0},
        {"334 + max(0, (W - 334 - panelW) / 2) + panelW - 52", 1115},
        {"-gap + 2 * (gap + 1)", 10},
        {"min(max(w, 100), 400)", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        double value = -1;
        // An expression that is refused ends the test here, so the comparison below is made only
        // on a value that evaluate reported as good.
        ASSERT_TRUE(InterfaceDescription::evaluate(QString::fromLatin1(c.expression), scope, &value));
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

TEST(FrameExpression, RejectsWhatItCannotRead)
{
    const InterfaceDescription::Scope scope{QSizeF(896, 414), QSizeF(562, 414), {{"panelW", 562}}};
    // Each entry breaks a different rule, among them a missing operand, a name the scope lacks (it
    // has panelW, not panelH), too few arguments, an unclosed bracket, two values with no operator
    // and an unknown function.
    for (const char* bad : {"", "W -", "panelH", "min(1)", "min(1, 2", "max 1, 2)", "(W", "W W", "2 $ 3", "mid(1, 2)"}) {
        SCOPED_TRACE(bad);
        double value = 0;
        EXPECT_FALSE(InterfaceDescription::evaluate(QString::fromLatin1(bad), scope, &value));
    }
}

TEST(InterfaceDescriptionLayout, FramesFollowTheirParentAndTheMetricsOnEveryRelayout)
{
    // Metrics are an array of pairs because their order matters: panelX uses panelW, which must
    // already have a value. Frames of subviews are relative to their parent, so w and h there are
    // the panel's size.
    const QByteArray json = R"json({
      "screen": "Test",
      "metrics": [["panelW", "min(W - 100, 400)"], ["panelX", "100 + max(0, (W - 100 - panelW) / 2)"]],
      "views": [
        {"name": "panel", "type": "View", "frame": ["panelX", 0, "panelW", "min(H, 300)"], "subviews": [
          {"name": "field", "type": "TextField", "frame": [8, 8, "w - 16", 40]},
          {"name": "foot", "type": "Button", "frame": ["w - 48", "h - 48", 40, 40]},
          {"name": "fixed", "type": "Label", "frame": [8, 60, 120, 20]}
        ]},
        {"name": "corner", "type": "Button", "frame": ["panelX + panelW - 40", 0, 40, 40]}
      ]})json";
    InterfaceDescription ui;
    ASSERT_TRUE(ui.loadJson(json, QSizeF(400, 200))) << ui.errorString().toStdString();
    struct Case {
        QSizeF bounds;
        QRectF panel;
    };
    // At 1000 by 600, panelW is min(900, 400) = 400, panelX is 100 + (1000 - 100 - 400) / 2 = 350
    // and the height is min(600, 300) = 300.
    const Case cases[] = {
        {{400, 200}, {100, 0, 300, 200}},  // narrower than the panel's largest: it fills the space
        {{1000, 600}, {350, 0, 400, 300}}, // wider: the largest panel, centred right of x = 100
        {{800, 250}, {250, 0, 400, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bounds.width());
        // The same description is laid out again for each size, growing and then shrinking, so a
        // frame or metric kept from the previous bounds would show up as a wrong value.
        ui.relayout(c.bounds);
        EXPECT_EQ(ui.view("panel")->frame(), c.panel);
        EXPECT_EQ(ui.view("field")->frame(), QRectF(8, 8, c.panel.width() - 16, 40)) << "stretches with its parent";
        EXPECT_EQ(ui.view("foot")->frame(), QRectF(c.panel.width() - 48, c.panel.height() - 48, 40, 40));
        EXPECT_EQ(ui.view("fixed")->frame(), QRectF(8, 60, 120, 20));
        EXPECT_EQ(ui.view("corner")->frame(), QRectF(c.panel.right() - 40, 0, 40, 40)) << "a metric in another frame";
        EXPECT_DOUBLE_EQ(ui.metrics().value("panelW"), c.panel.width());
    }
}

TEST(InterfaceDescriptionLayout, AFrameOrMetricThatDoesNotEvaluateFailsTheLoad)
{
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"views": [{"name": "a", "type": "View", "frame": [0, 0, "W - wide", 10]}]})", "the frame of a"},
        {R"({"views": [{"name": "a", "type": "View", "frame": [0, 0, 10]}]})", "the frame of a"},
        {R"({"metrics": [["x", "W +"]], "views": []})", "the metric x"},
        {R"({"metrics": [["x", "y"], ["y", 1]], "views": []})", "the metric x"},
        {R"({"metrics": [["x"]], "views": []})", "not a [name, expression] pair"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        InterfaceDescription ui;
        EXPECT_FALSE(ui.loadJson(QByteArray(c.json), QSizeF(896, 414)));
        // Only a part of the message is compared, the part that tells which view or metric is at
        // fault.
        EXPECT_TRUE(ui.errorString().contains(QString::fromLatin1(c.error))) << ui.errorString().toStdString();
    }
}
