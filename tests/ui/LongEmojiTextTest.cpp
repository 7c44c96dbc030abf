// Long texts of emoji in the real window: the preview label and the list
// rows give their Text items only the part that can be seen, and the window
// shows exactly what it shows with the whole text.

#include "support/QuickItems.h"
#include "support/TestPlatform.h"

#include "GlowText.h"
#include "TextWindow.h"
#include "mainscreen/ViewController.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "shell/MainWindow.h"
#include "library/MessageLibrary.h"
#include "marquee/SignLine.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct Window {
    Window() : window(*screen.platform.services, screen.screen, alerts, lumino::MainWindow::FullScreen::ServicesOwn)
    {
        screen.load();
        vc = screen.controller;
        loaded = window.load();
    }
    QQuickItem* item(const QString& name) const { return findItem(window.window()->contentItem(), named(name)); }
    QImage grab(QQuickItem* area) const
    {
        const QRect r = area->mapRectToScene(QRectF(0, 0, area->width(), area->height())).toAlignedRect();
        return window.window()->grabWindow().copy(r);
    }
    MainScreenHarness screen;
    platform::DesktopAlertPresenter alerts;
    lumino::MainWindow window;
    lumino::ViewController* vc = nullptr;
    bool loaded = false;
};

// Emoji of several kinds between words, about 1,500 UTF-16 code units.
QString longEmojiText()
{
    return QString::fromUtf8("Go 😀 team 🎉🎉 I ❤️ it 👍🏽 🇫🇷 AVA To ").repeated(40);
}

platform::TextWindow* textWindowIn(QQuickItem* root)
{
    return qobject_cast<platform::TextWindow*>(findItem(root, named(QStringLiteral("textWindow"))));
}

} // namespace

TEST(LongEmojiText, ThePreviewShowsOnlyItsVisiblePartAndDrawsItAsTheWholeText)
{
    Window w;
    ASSERT_TRUE(w.loaded);
    QQuickWindow* window = w.window.window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    platform::Label* label = w.vc->subScrollingLabel;
    w.vc->line(lumino::Line::One).stopPreview();
    const QString text = longEmojiText();
    label->setText(text);
    label->sizeToFit();
    const double width = label->frame().width();
    ASSERT_GT(width, 20000);

    platform::TextWindow* part = textWindowIn(w.item(QStringLiteral("subScrollingLabel")));
    ASSERT_NE(part, nullptr);
    QQuickItem* shown = part->parentItem();
    // The smoothing follows the model in real time; here the model stands still.
    QQuickItem* follower = findItem(shown, [](QQuickItem* i) { return i->inherits("platform::MotionFollower"); });
    ASSERT_NE(follower, nullptr);
    follower->setProperty("active", false);
    QQuickItem* strip = w.item(QStringLiteral("previewStrip"));

    // The start of the text, its middle, and its end in the strip.
    for (const double x : {120.0, -width / 2, -width + 150}) {
        SCOPED_TRACE(x);
        label->setFrame(QRectF(x, 0, width, label->frame().height()));
        ASSERT_TRUE(part->cut());
        const qsizetype drawn = shown->property("text").toString().size();
        const QImage cut = w.grab(strip);

        shown->setProperty("cuttable", false);
        EXPECT_LT(drawn, shown->property("text").toString().size() / 4) << "the Text lays out only a part";
        const QImage whole = w.grab(strip);
        shown->setProperty("cuttable", true);

        ASSERT_FALSE(cut.isNull());
        EXPECT_EQ(cut, whole);
        // Not an empty strip: the text is there in colour.
        int coloured = 0;
        for (int y = 0; y < cut.height(); ++y)
            for (int xx = 0; xx < cut.width(); ++xx)
                coloured += cut.pixelColor(xx, y).hsvSaturation() > 100;
        EXPECT_GT(coloured, 200);
    }
}

TEST(LongEmojiText, AShortOrPlainTextIsShownWhole)
{
    Window w;
    ASSERT_TRUE(w.loaded);
    w.window.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.window()));
    platform::TextWindow* part = textWindowIn(w.item(QStringLiteral("subScrollingLabel")));
    ASSERT_NE(part, nullptr);
    const struct {
        QString text;
        bool rich;
    } cases[] = {
        {QString::fromUtf8("Hi 😃"), true},
        {QStringLiteral("Lumino scrolls on ").repeated(100), false},
        {QString::fromUtf8("שלום 😀 ").repeated(200), true}, // right to left: its order is not the text's
    };
    for (const auto& c : cases) {
        w.vc->subScrollingLabel->setText(c.text);
        w.vc->subScrollingLabel->sizeToFit();
        EXPECT_FALSE(part->cut());
        EXPECT_EQ(part->richText(), c.rich);
        EXPECT_EQ(part->offset(), 0);
        EXPECT_EQ(part->shownText().size() >= c.text.size(), true);
    }
}

// A saved message of thousands of emoji: its row lays out only what the row
// can show, and the row looks as it does with the whole text.
TEST(LongEmojiText, AListRowShowsOnlyTheStartOfAHugeMessage)
{
    Window w;
    ASSERT_TRUE(w.loaded);
    QQuickWindow* window = w.window.window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QString text = longEmojiText();
    ASSERT_TRUE(QDir().mkpath(w.screen.platform.documents()));
    w.vc->addStringToFileList(text);
    w.vc->updateDataInTable();
    QQuickItem* table = w.item(QStringLiteral("tableView"));
    ASSERT_NE(table, nullptr);
    platform::TextWindow* part = nullptr;
    ASSERT_EQ(w.vc->library().doclist().size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        part = qobject_cast<platform::TextWindow*>(findItem(table, [&](QQuickItem* i) {
            auto* t = qobject_cast<platform::TextWindow*>(i);
            return t && t->text() == text.trimmed();
        }));
        return part != nullptr;
    }));
    QQuickItem* row = part->parentItem();
    EXPECT_TRUE(part->cut());
    const qsizetype drawn = row->property("text").toString().size();
    const QImage cut = w.grab(row);
    row->setProperty("cuttable", false);
    EXPECT_LT(drawn, row->property("text").toString().size() / 4) << "the row lays out only a part";
    const QImage whole = w.grab(row);
    ASSERT_FALSE(cut.isNull());
    EXPECT_EQ(cut, whole);
}

// Thousands of emoji shown through the display button: the display label is
// laid out a tile's stretch at a time, and the emoji are on the screen in
// their colours.
TEST(LongEmojiText, TheDisplayDrawsThousandsOfEmojiATileAtATime)
{
    Window w;
    ASSERT_TRUE(w.loaded);
    QQuickWindow* window = w.window.window();
    window->resize(896, 414);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    w.screen.platform.fullScreen.fullBounds = QSizeF(896, 414);
    w.vc->textSpeed->userSetValue(6);
    const QString text = QString::fromUtf8("😀").repeated(2000);
    w.vc->subScrollingLabel->setText(text);
    w.vc->subScrollingLabel->sizeToFit();
    QQuickItem* button = w.item(QStringLiteral("displayButton"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    ASSERT_EQ(w.vc->scrollingLabel->text(), text);

    // Past the start pause, until the text covers the screen.
    platform::Label* label = w.vc->scrollingLabel;
    for (int i = 0; i < 3000 && label->x() > 0; ++i)
        w.screen.platform.clock().advanceBy(10ms);
    ASSERT_LE(label->x(), 0);
    // The sign fades in over half a second.
    QQuickItem* sign = w.item(QStringLiteral("touchButton"));
    ASSERT_NE(sign, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sign->opacity() == 1.0; }, 10000));
    auto* glow = qobject_cast<platform::GlowText*>(w.item(QStringLiteral("scrollingLabelGlow")));
    ASSERT_NE(glow, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return glow->tilesKept() > 0; }, 10000));
    EXPECT_GT(glow->longestLayout(), 0);
    EXPECT_LT(glow->longestLayout(), 100) << "a tile lays out a few emoji, not the whole text";

    const QImage image = window->grabWindow();
    ASSERT_FALSE(image.isNull());
    int yellow = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            yellow += c.hsvHue() >= 35 && c.hsvHue() <= 60 && c.hsvSaturation() > 150 && c.value() > 150;
        }
    }
    EXPECT_GT(yellow, 20000) << "the faces are drawn in colour across the screen";
}
