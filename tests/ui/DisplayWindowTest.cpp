#include "support/QuickItems.h"
#include "support/TestPlatform.h"

#include "GlowText.h"
#include "mainscreen/ViewController.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "app/MainWindow.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The real window on the offscreen platform, in display mode.
struct DisplayWindow {
    DisplayWindow() : window(*screen.platform.services, screen.screen, alerts, lumino::MainWindow::FullScreen::ServicesOwn)
    {
        screen.load();
        vc = screen.controller;
        vc->textSpeed->userSetValue(4);
        vc->textSpeed2->userSetValue(4);
        loaded = window.load();
    }
    QQuickItem* item(const QString& name) const { return findItem(window.window()->contentItem(), named(name)); }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            screen.platform.clock().advanceBy(0.01);
    }
    MainScreenHarness screen;
    platform::DesktopAlertPresenter alerts;
    lumino::MainWindow window;
    lumino::ViewController* vc = nullptr;
    bool loaded = false;
};

const QColor kPink = QColor::fromHsvF(325 / 359.0, 1, 1);
const QColor kBlue = QColor::fromHsvF(235 / 359.0, 1, 1);

// What of a label's colour the window shows in `area`: pixels of the text
// itself, and pixels of the glow (the same hue, dimmer), with the rows
// where each begins and ends.
struct Seen {
    int text = 0, glow = 0;
    int textTop = 1 << 30, textBottom = -1, glowTop = 1 << 30, glowBottom = -1;
};

Seen look(const QImage& image, const QRect& area, const QColor& colour)
{
    Seen s;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                + std::abs(c.blue() - colour.blue());
            if (d < 60) {
                ++s.text;
                s.textTop = std::min(s.textTop, y);
                s.textBottom = std::max(s.textBottom, y);
                continue;
            }
            // The glow over black: the text colour scaled down.
            const double v = c.valueF();
            if (v < 0.03 || v > 0.85 || c.hsvSaturationF() < 0.6)
                continue;
            const int hueGap = std::abs(c.hsvHue() - colour.hsvHue());
            if (std::min(hueGap, 360 - hueGap) > 12)
                continue;
            ++s.glow;
            s.glowTop = std::min(s.glowTop, y);
            s.glowBottom = std::max(s.glowBottom, y);
        }
    }
    return s;
}

} // namespace

TEST(DisplayWindow, LabelsDrawInTheirFontFrameAndGlowForShortAndLongTexts)
{
    const QString longText = QStringLiteral("Lumino scrolls on ").repeated(20).left(300);
    struct Case {
        const char* name;
        QSize window;
        QString text1, text2;
        double font;
    };
    const Case cases[] = {
        {"short, one line, wide", {896, 414}, QStringLiteral("Hello"), QString(), 400},
        {"long, one line, not wide", {1024, 768}, longText, QString(), 350},
        {"short, two lines, wide", {896, 414}, QStringLiteral("Hello"), QStringLiteral("World"), 180},
        {"long, two lines, not wide", {1024, 768}, longText, longText, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayWindow w;
        ASSERT_TRUE(w.loaded);
        QQuickWindow* window = w.window.window();
        window->resize(c.window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_EQ(w.screen.platform.device->screenBounds(), QSizeF(c.window));
        w.screen.platform.fullScreen.fullBounds = QSizeF(c.window);

        struct Line {
            platform::Label* preview;
            platform::Label* display;
            QString text;
            QColor colour;
        };
        QList<Line> lines{{w.vc->subScrollingLabel, w.vc->scrollingLabel, c.text1, kPink}};
        if (!c.text2.isEmpty())
            lines.append({w.vc->subScrollingLabel2, w.vc->scrollingLabel2, c.text2, kBlue});
        for (const Line& l : lines) {
            l.preview->setText(l.text);
            l.preview->setTextColor(l.colour);
            l.preview->sizeToFit();
        }
        w.vc->displayButton(nullptr);
        // Past the start pause, until the text is well on screen.
        w.ticks(70);
        const auto onScreen = [&] {
            for (const Line& l : lines)
                if (l.display->x() > c.window.width() - 400)
                    return false;
            return true;
        };
        for (int i = 0; i < 2000 && !onScreen(); ++i)
            w.ticks(1);
        ASSERT_TRUE(onScreen());
        // The other views fade out in real time; the tiles come from a worker.
        QQuickItem* faded = w.item(QStringLiteral("displayButton"));
        ASSERT_NE(faded, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return faded->opacity() == 0; }, 5000));

        const QImage image = [&] {
            for (const Line& l : lines) {
                auto* glow = qobject_cast<platform::GlowText*>(w.item(l.display->objectName() + QStringLiteral("Glow")));
                EXPECT_TRUE(glow && QTest::qWaitFor([&] { return glow->tilesKept() > 0; }, 5000));
            }
            return window->grabWindow(); // draws a frame of the scene as it is now
        }();
        ASSERT_FALSE(image.isNull());

        for (const Line& l : lines) {
            const QString name = l.display->objectName();
            SCOPED_TRACE(name.toStdString());
            QQuickItem* item = w.item(name);
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->isVisible());
            EXPECT_EQ(QRectF(item->x(), item->y(), item->width(), item->height()), l.display->frame());
            auto* glow = qobject_cast<platform::GlowText*>(w.item(name + QStringLiteral("Glow")));
            ASSERT_NE(glow, nullptr);
            EXPECT_EQ(QSizeF(glow->width(), glow->height()), l.display->frame().size());
            EXPECT_EQ(glow->text(), l.text);
            EXPECT_EQ(glow->fontFamily(), QStringLiteral("Verdana"));
            EXPECT_EQ(glow->fontSize(), c.font);
            EXPECT_EQ(glow->color(), l.colour);
            EXPECT_EQ(glow->glowColor(), l.colour);
            EXPECT_EQ(glow->glowRadius(), 22);
            EXPECT_EQ(glow->glowOpacity(), 0.9);
            // Only the tiles on screen and their neighbours are kept.
            EXPECT_GT(glow->tilesRendered(), 0);
            EXPECT_LE(glow->tilesKept(), c.window.width() / 1024 + 3);
            if (l.text == longText)
                EXPECT_GT(glow->textWidth(), 16384) << "wider than a texture may be";

            // The pixels: the text in its colour and, around it, its glow.
            const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            const QRect area = scene.toAlignedRect().adjusted(0, -30, 0, 30);
            const Seen seen = look(image, area, l.colour);
            EXPECT_GT(seen.text, 200);
            EXPECT_GT(seen.glow, seen.text / 4) << "text " << seen.text << ", glow " << seen.glow;
            EXPECT_LT(seen.glowTop, seen.textTop - 4) << "the glow reaches above the text";
            EXPECT_GT(seen.glowBottom, seen.textBottom + 4) << "and below it";
        }
    }
}
