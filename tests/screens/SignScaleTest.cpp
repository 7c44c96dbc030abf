// The sign on screens of common sizes: it is laid out in the points of the
// device model's landscape screen and drawn scaled to the screen's pixels,
// so it fills every screen as it fills the phone. Each case enters display
// mode in the real window on one of four screens and reads the glyphs'
// extents off a picture of the window.

#include "ui/LiveWindow.h"

#include "GlowText.h"
#include "GridImage.h"
#include "platform/TextMeasure.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/SegmentedControl.h"
#include "platform/controls/Slider.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

const QColor kPink = QColor::fromHsvF(325 / 359.0, 1, 1);
const QColor kBlue = QColor::fromHsvF(235 / 359.0, 1, 1);

QScreen* screenNamed(const QString& name)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}

// Puts the shown window on `screen`.
bool moveTo(QQuickWindow* w, QScreen* screen)
{
    w->setScreen(screen);
    w->setPosition(screen->geometry().topLeft() + QPoint(20, 20));
    return QTest::qWaitFor([&] { return w->screen() == screen; }, 2000);
}

// The rows and columns where `image` shows the colour `colour` itself (not
// its glow).
struct Extent {
    int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1, pixels = 0;
    int height() const { return bottom - top + 1; }
    int width() const { return right - left + 1; }
};

Extent glyphs(const QImage& image, const QRect& area, const QColor& colour)
{
    Extent e;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = row[x];
            const int d = std::abs(qRed(p) - colour.red()) + std::abs(qGreen(p) - colour.green())
                + std::abs(qBlue(p) - colour.blue());
            if (d >= 60)
                continue;
            ++e.pixels;
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, y);
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
        }
    }
    return e;
}

// The layout of the display labels for a message on a screen of `bounds`
// points, as the phone has it.
struct Expected {
    double font;
    double top1, top2; // of line 1's and line 2's label; line 2 unused for one line
};

Expected phoneLayout(QSizeF bounds, bool twoLines, bool pad)
{
    const bool wide = bounds.width() / bounds.height() >= 2.0 && !pad;
    const double H = bounds.height();
    if (!twoLines)
        return wide ? Expected{400, -60, 0} : Expected{350, -50, 0};
    return wide ? Expected{180, H * 0.5 - 15, -10} : Expected{170, H * 0.5 - 20, -20};
}

} // namespace

TEST(SignScale, TheSignFillsEachScreenAsTheLayoutOfThePhoneInItsPoints)
{
    struct Case {
        const char* screen;
        QString model;
        double fixedScale; // 0: the model's
        bool twoLines;
        int grid;
    };
    const Case cases[] = {
        {"eDP-1", QStringLiteral("iPod touch"), 0, false, 0},
        {"eDP-1", QStringLiteral("iPod touch"), 0, true, 1},
        {"HDMI-1", QStringLiteral("iPod touch"), 0, false, 1},
        {"HDMI-1", QStringLiteral("iPhone"), 0, true, 0},
        {"DP-1", QStringLiteral("iPod touch"), 0, false, 2},
        {"DP-1", QStringLiteral("iPod touch"), 0, true, 0},
        {"DP-2", QStringLiteral("iPod touch"), 0, false, 1},
        {"DP-2", QStringLiteral("iPod touch"), 0, true, 2},
        {"HDMI-1", QStringLiteral("iPad"), 0, false, 0},
        {"HDMI-1", QStringLiteral("iPad"), 0, true, 1},
        // One point per pixel: the sign keeps the sizes it had in a window.
        {"HDMI-1", QStringLiteral("iPod touch"), 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.model.toStdString() + (c.twoLines ? " two lines" : " one line")
                     + " scale " + std::to_string(c.fixedScale));
        LiveWindow lw(c.model);
        ASSERT_TRUE(lw.loaded);
        QScreen* screen = screenNamed(QString::fromLatin1(c.screen));
        ASSERT_NE(screen, nullptr) << "the screens come from the platform's configuration";
        ASSERT_TRUE(moveTo(lw.w(), screen));
        lw.window.desktopWindow().setSignScale(c.fixedScale);

        const QSize pixels = screen->geometry().size();
        const bool pad = c.model == u"iPad";
        const double scale = c.fixedScale > 0 ? c.fixedScale : pixels.height() / (pad ? 768.0 : 320.0);
        const QSizeF points(pixels.width() / scale, pixels.height() / scale);

        lumino::ViewController* vc = lw.vc;
        vc->matrix->setSelectedSegmentIndex(c.grid);
        vc->textSpeed->userSetValue(6);
        vc->textSpeed2->userSetValue(6);
        vc->subScrollingLabel->setText(QStringLiteral("Hello"));
        vc->subScrollingLabel->setTextColor(kPink);
        vc->subScrollingLabel->sizeToFit();
        vc->subScrollingLabel2->setText(c.twoLines ? QStringLiteral("World") : QString());
        vc->subScrollingLabel2->setTextColor(kBlue);
        vc->subScrollingLabel2->sizeToFit();
        lw.click(QStringLiteral("displayButton"));

        // The app lays the sign out in the model's points.
        EXPECT_NEAR(lw.screen.platform.device->signBounds().width(), points.width(), 1e-6);
        EXPECT_NEAR(lw.screen.platform.device->signBounds().height(), points.height(), 1e-6);
        EXPECT_EQ(lw.screen.platform.device->screenBounds(), QSizeF(pixels)) << "the main screen in the window's";
        EXPECT_DOUBLE_EQ(vc->touchButton_->contentScale(), scale);
        const Expected want = phoneLayout(points, c.twoLines, pad);
        EXPECT_EQ(vc->scrollingLabel->fontSize(), want.font);
        EXPECT_EQ(vc->scrollingLabel->frame().y(), want.top1);
        if (c.twoLines)
            EXPECT_EQ(vc->scrollingLabel2->frame().y(), want.top2);
        // The grids cover the sign's screen in its points.
        EXPECT_EQ(vc->net->frame(), QRectF(QPointF(0, 0), points));

        // The window covers the screen; past the start pause, until the
        // text is in the middle of it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return lw.w()->size() == pixels; }, 2000));
        lw.ticks(70);
        QList<platform::Label*> lines{vc->scrollingLabel};
        if (c.twoLines)
            lines.append(vc->scrollingLabel2);
        const auto centred = [&] {
            for (platform::Label* l : lines)
                if (l->center().x() > points.width() / 2)
                    return false;
            return true;
        };
        for (int i = 0; i < 3000 && !centred(); ++i)
            lw.ticks(1);
        ASSERT_TRUE(centred());
        QQuickItem* faded = lw.item(QStringLiteral("displayButton"));
        ASSERT_NE(faded, nullptr);
        lw.fades->advanceBy(0.6);
        ASSERT_TRUE(QTest::qWaitFor([&] { return faded->opacity() == 0; }, 5000));
        for (platform::Label* l : lines) {
            auto* glow = qobject_cast<platform::GlowText*>(lw.item(l->objectName() + QStringLiteral("Glow")));
            ASSERT_NE(glow, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return glow->tilesKept() > 0 && glow->tilesCurrent() && !glow->moving(); }, 10000));
            // Drawn in pixels: the font, the glow and the place scaled.
            EXPECT_NEAR(glow->fontSize(), l->fontSize() * scale, 1e-9);
            EXPECT_NEAR(glow->glowRadius(), 22 * scale, 1e-9);
            // The fast paths hold at any scale: on the backdrop alone, the
            // tiles are opaque, and a black grid is drawn into the band.
            if (!c.twoLines) {
                EXPECT_TRUE(glow->drawsOpaque());
                EXPECT_EQ(glow->composesGrid(), c.grid != 0);
            }
        }
        const QImage image = lw.w()->grabWindow();
        ASSERT_EQ(image.size(), pixels);

        for (int k = 0; k < lines.size(); ++k) {
            platform::Label* l = lines[k];
            SCOPED_TRACE(l->objectName().toStdString());
            const QColor colour = k == 0 ? kPink : kBlue;
            // Where the glyphs of this font at this many pixels lie.
            const QFont font = platform::makeFont(QStringLiteral("Verdana"), l->fontSize() * scale);
            const QFontMetricsF metrics(font);
            const QRectF ink = metrics.tightBoundingRect(l->text());
            const double baseline = l->frame().y() * scale + metrics.ascent();
            const double inkTop = std::max(0.0, baseline + ink.top());
            const double inkBottom = std::min(double(pixels.height() - 1), baseline + ink.bottom());
            QQuickItem* item = lw.item(l->objectName());
            ASSERT_NE(item, nullptr);
            const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_NEAR(scene.x(), l->frame().x() * scale, 1.0);
            EXPECT_NEAR(scene.width(), l->frame().width() * scale, 1.0);
            // Only this line's own rows: two lines' labels overlap.
            const QRect area = QRect(0, int(inkTop) - 8, pixels.width(), int(inkBottom - inkTop) + 16);
            const Extent seen = glyphs(image, area, colour);
            ASSERT_GT(seen.pixels, 100);
            const double tolerance = 3 + 0.01 * (inkBottom - inkTop);
            EXPECT_NEAR(seen.top, inkTop, tolerance);
            EXPECT_NEAR(seen.bottom, inkBottom, tolerance);
            // Across: the ink where the label is, at each end the screen
            // shows (a letter cut at an edge may leave a gap there).
            const double inkLeft = scene.x() + metrics.leftBearing(l->text().at(0));
            const double inkRight = inkLeft + ink.width();
            if (inkLeft >= 0)
                EXPECT_NEAR(seen.left, inkLeft, tolerance + 2);
            if (inkRight < pixels.width())
                EXPECT_NEAR(seen.right, inkRight, tolerance + 0.02 * ink.width());
            std::printf("[layout] %s %s %dx%d scale %.4f W %.1f font %g: %s glyph rows %d-%d (%.0f%% of the height), "
                        "columns %d-%d\n",
                        c.screen, qPrintable(c.model), pixels.width(), pixels.height(), scale, points.width(),
                        l->fontSize(), qPrintable(l->objectName()), seen.top, seen.bottom,
                        100.0 * seen.height() / pixels.height(), seen.left, seen.right);
            // (An iPad's one line is a third of its screen, as on the iPad.)
            if (c.fixedScale == 0 && !c.twoLines && !pad)
                EXPECT_GT(seen.height(), pixels.height() * 0.5) << "one line fills the screen's height";
        }
        if (qEnvironmentVariableIsSet("LUMINO_SIGN_PICTURES"))
            image.save(QStringLiteral("%1/sign-%2-%3-%4-%5.png")
                           .arg(qEnvironmentVariable("LUMINO_SIGN_PICTURES"), QString::fromLatin1(c.screen),
                                QString(c.model).remove(u' '), c.twoLines ? QStringLiteral("two") : QStringLiteral("one"))
                           .arg(c.fixedScale));
        lw.click(QStringLiteral("touchButton"));
        EXPECT_DOUBLE_EQ(vc->touchButton_->contentScale(), 1) << "the window gets its points back";
    }
}
