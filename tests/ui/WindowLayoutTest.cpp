// The main window at the sizes a desktop gives it: every control a person can
// see has room of its own inside the window, each caption stands beside what
// it names, start-up's frame rules hold, and both switches wear one knob.

#include "LiveWindow.h"

#include "platform/controls/Switch.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The opacity the window draws an item with: its own times its parents'.
double drawnOpacity(const QQuickItem* item)
{
    double o = 1;
    for (; item; item = item->parentItem())
        o *= item->opacity();
    return o;
}

struct Shown {
    QString name;
    QQuickItem* item;
    QRectF rect;
};

// The controls a person can see now, each as one rectangle: containers are
// skipped for their contents, the preview counts as one (its labels move
// through its clipped strips by design), and so does the list.
std::vector<Shown> shownControls(const LiveWindow& lw)
{
    static const QStringList inside = {QStringLiteral("previewStrip"), QStringLiteral("previewStrip2"),
                                       QStringLiteral("subScrollingLabel"), QStringLiteral("subScrollingLabel2"),
                                       QStringLiteral("mininet"), QStringLiteral("miniroundnet")};
    QStringList names = lw.screen.ui.viewNames();
    names.append(QStringLiteral("buttonSMS"));
    std::vector<Shown> shown;
    for (const QString& name : std::as_const(names)) {
        platform::View* view = name == u"buttonSMS" ? lw.vc->buttonSMS : lw.screen.ui.view(name);
        if (!view || inside.contains(name) || (view->kind() == u"View" && name != u"previewView"))
            continue;
        QQuickItem* item = lw.item(name);
        if (!item || !item->isVisible() || drawnOpacity(item) < 0.01)
            continue;
        shown.push_back({name, item, lw.sceneRect(name)});
    }
    return shown;
}

// Every item drawn inside `root`.
void descendants(QQuickItem* root, QList<QQuickItem*>* out)
{
    for (QQuickItem* child : root->childItems()) {
        out->append(child);
        descendants(child, out);
    }
}

// The text item inside `root` that shows `text`.
QQuickItem* textItem(QQuickItem* root, const QString& text)
{
    return findItem(root, [&](QQuickItem* i) { return i->property("text").toString() == text; });
}

// Problems with the layout as it is drawn now, one line each.
std::vector<std::string> layoutProblems(const LiveWindow& lw, std::size_t expectedCount)
{
    std::vector<std::string> problems;
    const QRectF window(QPointF(0, 0), lw.w()->size());
    const std::vector<Shown> shown = shownControls(lw);
    if (shown.size() != expectedCount)
        problems.push_back(std::to_string(shown.size()) + " controls are shown, not " + std::to_string(expectedCount));
    // Beside the list, the controls keep together however large the window:
    // a large window draws them larger (its zoom), never further apart.
    const double zoom = lw.window.desktopWindow().zoom();
    QRectF together;
    for (const Shown& a : shown)
        if (a.name != u"tableView")
            together = together.united(a.rect);
    if (together.width() > 720 * zoom + 0.5 || together.height() > 440 * zoom + 0.5)
        problems.push_back("the controls spread over " + std::to_string(int(together.width())) + "x"
                           + std::to_string(int(together.height())) + " points");
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Shown& a = shown[i];
        if (a.rect.isEmpty())
            problems.push_back(a.name.toStdString() + " has no size");
        if (!window.contains(a.rect))
            problems.push_back(a.name.toStdString() + " is cut off by the window");
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const QRectF both = a.rect.intersected(shown[j].rect);
            if (both.width() > 0.5 && both.height() > 0.5)
                problems.push_back(a.name.toStdString() + " overlaps " + shown[j].name.toStdString());
        }
        // Titles and captions fit their control; the list's rows show what fits.
        if (a.name == u"tableView")
            continue;
        QList<QQuickItem*> texts;
        descendants(a.item, &texts);
        for (QQuickItem* t : texts) {
            if (!t->inherits("QQuickText") || !t->isVisible() || t->property("text").toString().isEmpty())
                continue;
            const double width = t->property("contentWidth").toDouble();
            if (t->property("truncated").toBool() || width > a.rect.width() + 1)
                problems.push_back(a.name.toStdString() + " cuts its text \""
                                   + t->property("text").toString().toStdString() + "\"");
        }
    }
    return problems;
}

struct Size {
    int width, height;
};

// From the least size up, portrait included (a window manager may force
// one; without one, nothing keeps the window landscape).
const Size kSizes[] = {{800, 400}, {1280, 800}, {1920, 1080}, {1000, 460}, {1000, 1400}, {800, 1280}, {2560, 1080},
                       {3840, 2160}};

std::string sizeName(Size s)
{
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

void resize(LiveWindow& lw, Size s)
{
    lw.w()->resize(s.width, s.height);
    QTest::qWait(0); // the resize reaches the window
}

} // namespace

TEST(WindowLayout, EveryControlHasRoomOfItsOwnAtEverySizeAtRestAndWhileEditing)
{
    for (Size s : kSizes) {
        SCOPED_TRACE(sizeName(s));
        // A window of its own for each size: a fade needs the window's
        // first animation clock.
        LiveWindow lw;
        ASSERT_TRUE(lw.loaded);
        resize(lw, s);
        const double zoom = lw.window.desktopWindow().zoom();
        EXPECT_EQ(zoom, std::max(1.0, std::min(s.width / 1600.0, s.height / 900.0)));
        ASSERT_EQ(lw.screen.platform.device->screenBounds(), QSizeF(s.width / zoom, s.height / zoom))
            << "the window takes the size, in points";
        // The list, the logo, the switches and their captions, the field and
        // its add button, the line buttons, the preview, the display button,
        // the captions, the sliders, the grid control, the rate, share and
        // info buttons.
        for (const std::string& p : layoutProblems(lw, 20))
            ADD_FAILURE() << "at rest: " << p;

        // Editing brings the emoji rows over where the sliders were.
        lw.click(QStringLiteral("TBDisplayed"));
        lw.fades->advanceBy(0.5);
        ASSERT_EQ(lw.vc->emoone->alpha(), 1) << "editing began";
        ASSERT_GT(drawnOpacity(lw.item(QStringLiteral("emotwo"))), 0.99);
        // The switches and their captions, the field and its add button, the
        // emoji button and rows, the preview and the rate button.
        for (const std::string& p : layoutProblems(lw, 12))
            ADD_FAILURE() << "while editing: " << p;
    }
}

TEST(WindowLayout, TheWindowGoesNoSmallerThan800By400)
{
    LiveWindow lw;
    ASSERT_TRUE(lw.loaded);
    EXPECT_EQ(lw.w()->minimumSize(), QSize(800, 400));
    resize(lw, {800, 400});
    EXPECT_EQ(lw.w()->size(), QSize(800, 400));
    // Nothing but the app holds a window to its least size without a window
    // manager: a smaller one is raised to it, each side on its own.
    for (Size s : {Size{600, 300}, Size{600, 500}, Size{1000, 200}}) {
        SCOPED_TRACE(sizeName(s));
        resize(lw, s);
        const QSize raised(std::max(s.width, 800), std::max(s.height, 400));
        EXPECT_TRUE(QTest::qWaitFor([&] { return lw.w()->size() == raised; }, 2000))
            << lw.w()->width() << "x" << lw.w()->height();
        EXPECT_EQ(lw.screen.platform.device->screenBounds(), QSizeF(raised));
        for (const std::string& p : layoutProblems(lw, 20))
            ADD_FAILURE() << p;
    }
}

// A large window shows the main screen larger, not as an island in it: the
// controls and the list take most of the window.
TEST(WindowLayout, ALargeWindowUsesItsSpace)
{
    for (Size s : {Size{2560, 1440}, Size{3840, 2160}}) {
        SCOPED_TRACE(sizeName(s));
        LiveWindow lw;
        ASSERT_TRUE(lw.loaded);
        resize(lw, s);
        QRectF used;
        for (const char* name : {"tableView", "matrix", "displayButton", "loop", "looplabel", "infoButton"})
            used = used.united(lw.sceneRect(QString::fromLatin1(name)));
        EXPECT_GT(used.width(), 0.6 * s.width) << used.width();
        EXPECT_GT(used.height(), 0.45 * s.height) << used.height();
        // The text in the field is drawn larger too.
        QQuickItem* field = lw.item(QStringLiteral("TBDisplayed"));
        ASSERT_NE(field, nullptr);
        EXPECT_GT(lw.sceneRect(QStringLiteral("TBDisplayed")).height(), 40 * 1.5);
    }
}

TEST(WindowLayout, EachCaptionStandsBesideTheControlItNames)
{
    LiveWindow lw;
    ASSERT_TRUE(lw.loaded);
    QQuickItem* legend = lw.item(QStringLiteral("gbi"));
    ASSERT_NE(legend, nullptr);
    const struct {
        const char* caption;
        const char* control;
        QQuickItem* root;
    } pairs[] = {
        {"Colour", "sliderColorText", legend},
        {"Speed", "textSpeed", legend},
        {"Grid", "matrix", legend},
    };
    for (Size s : kSizes) {
        SCOPED_TRACE(sizeName(s));
        resize(lw, s);
        // Distances are in points: a large window draws them larger.
        const double zoom = lw.window.desktopWindow().zoom();
        for (const auto& p : pairs) {
            SCOPED_TRACE(p.caption);
            QQuickItem* text = textItem(p.root, QString::fromLatin1(p.caption));
            ASSERT_NE(text, nullptr);
            const QRectF caption = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
            const QRectF control = lw.sceneRect(QString::fromLatin1(p.control));
            EXPECT_NEAR(caption.center().y(), control.center().y(), 3 * zoom) << "on the row of its control";
            EXPECT_LE(caption.left() + text->property("contentWidth").toDouble(), control.left())
                << "left of it";
            EXPECT_LT(control.left() - caption.right(), 24 * zoom) << "and close to it";
        }
        // A switch's caption follows it on its right, on the same line.
        for (const auto& [sw, label] : {std::pair{"vibrate", "vibratelabel"}, std::pair{"loop", "looplabel"}}) {
            SCOPED_TRACE(label);
            const QRectF a = lw.sceneRect(QString::fromLatin1(sw));
            const QRectF b = lw.sceneRect(QString::fromLatin1(label));
            EXPECT_NEAR(a.center().y(), b.center().y(), zoom);
            EXPECT_GE(b.left(), a.right());
            EXPECT_LT(b.left() - a.right(), 12 * zoom);
        }
    }
}

// The table is 290 points wide on an iPad and in a window narrower than 2:1,
// else the description's 322, whenever the window is laid out again, after
// display mode too. The logic's own test of the rule is
// Startup.TheTableIs290PointsWideUnlessTheScreenIsElongated.
TEST(WindowLayout, StartUpsFrameRulesHoldAtEverySize)
{
    struct Case {
        Size size;
        double tableWidth;
        bool alsoAfterDisplayMode = false;
    };
    struct Model {
        const char* name;
        std::vector<Case> cases;
    };
    const Model models[] = {
        {"iPad",
         {{{800, 400}, 290},
          {{1280, 800}, 290},
          {{1920, 1080}, 290},
          {{1000, 460}, 290},
          {{1000, 1400}, 290},
          {{800, 1280}, 290},
          {{2560, 1080}, 290},
          {{3840, 2160}, 290},
          {{896, 414}, 290, true},
          {{1400, 800}, 290, true}}},
        {"iPod touch",
         {{{800, 400}, 322}, // exactly 2:1
          {{1280, 800}, 290},
          {{1920, 1080}, 290},
          {{1000, 460}, 322},
          {{1000, 1400}, 290},
          {{800, 1280}, 290},
          {{2560, 1080}, 322},
          {{3840, 2160}, 290},
          {{896, 414}, 322, true},
          {{1400, 800}, 290, true}}},
        {"iPhone", {{{1000, 420}, 322, true}}},
    };
    for (const Model& m : models) {
        LiveWindow lw(QString::fromLatin1(m.name));
        ASSERT_TRUE(lw.loaded);
        for (const Case& c : m.cases) {
            SCOPED_TRACE(std::string(m.name) + " " + sizeName(c.size));
            const auto check = [&](const char* when) {
                SCOPED_TRACE(when);
                // The window's pixels per point of the main screen.
                const double zoom = lw.window.desktopWindow().zoom();
                const QSizeF bounds = lw.screen.platform.device->screenBounds();
                EXPECT_EQ(lw.vc->tableView->frame(), QRectF(0, 0, c.tableWidth, bounds.height()));
                EXPECT_EQ(lw.sceneRect(QStringLiteral("tableView")),
                          QRectF(0, 0, c.tableWidth * zoom, c.size.height));
                const QPointF info = lw.sceneRect(QStringLiteral("infoButton")).center();
                EXPECT_EQ(lw.sceneRect(QStringLiteral("buttonSMS")).center(), info - QPointF(0, 60 * zoom))
                    << "the share button sits 60 points above the info button";
                // Each preview strip is 190 points wide from x = 0 of the
                // preview and clips its label to that.
                const QRectF preview = lw.sceneRect(QStringLiteral("previewView"));
                for (const char* strip : {"previewStrip", "previewStrip2"}) {
                    SCOPED_TRACE(strip);
                    QQuickItem* item = lw.item(QString::fromLatin1(strip));
                    ASSERT_NE(item, nullptr);
                    EXPECT_TRUE(item->clip());
                    const QRectF r = lw.sceneRect(QString::fromLatin1(strip));
                    EXPECT_EQ(r.width(), 190 * zoom);
                    EXPECT_EQ(r.left(), preview.left());
                }
            };
            resize(lw, c.size);
            check("resized");
            if (!c.alsoAfterDisplayMode)
                continue;
            lw.click(QStringLiteral("displayButton"));
            ASSERT_FALSE(lw.vc->touchButton_->isHidden());
            lw.ticks(80);
            lw.click(QStringLiteral("touchButton"));
            ASSERT_TRUE(lw.vc->touchButton_->isHidden());
            QTest::qWait(0);
            check("after display mode");
        }
    }
}

TEST(WindowLayout, BothSwitchesWearTheSameKnobOnOrOff)
{
    LiveWindow lw;
    ASSERT_TRUE(lw.loaded);
    EXPECT_EQ(lw.vc->vibrate->thumbTintColor(), QColor(Qt::black)) << "the model keeps start-up's tint";
    // The knob is the round item inside the switch, a little smaller than
    // its height: sample its middle wherever it is on its way.
    const auto knob = [&](const char* name) {
        QQuickItem* sw = lw.item(QString::fromLatin1(name));
        QList<QQuickItem*> inside;
        descendants(sw, &inside);
        for (QQuickItem* i : std::as_const(inside)) {
            if (i->width() > 0 && i->width() == i->height() && i->height() < sw->height()) {
                const QPointF c = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
                return meanColour(lw.w()->grabWindow(), QRectF(c.x() - 3, c.y() - 3, 6, 6).toAlignedRect());
            }
        }
        ADD_FAILURE() << "no knob in " << name;
        return QColor();
    };
    const auto alike = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 12;
    };
    ASSERT_TRUE(lw.vc->vibrate->isOn() && lw.vc->loop->isOn()) << "first run turns both on";
    const QColor loopKnob = knob("loop");
    EXPECT_GT(loopKnob.lightness(), 180) << "a light knob shows on the dark ground";
    EXPECT_TRUE(alike(knob("vibrate"), loopKnob)) << "both on";

    lw.click(QStringLiteral("vibrate"));
    lw.fades->advanceBy(0.3);
    ASSERT_FALSE(lw.vc->vibrate->isOn());
    EXPECT_TRUE(alike(knob("vibrate"), loopKnob)) << "one off, one on";
}
