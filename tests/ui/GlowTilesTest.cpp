#include "GlowTiles.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <thread>

using platform::GlowPlan;
using platform::GlowTiles;

namespace {

// A word far shorter than a tile, glowing.
std::shared_ptr<const GlowPlan> shortWord(QColor colour = Qt::red)
{
    auto plan = std::make_shared<GlowPlan>();
    plan->text = QStringLiteral("Hi");
    plan->family = QStringLiteral("Verdana");
    plan->size = 40;
    plan->color = colour;
    plan->glowColor = colour;
    plan->radius = 4;
    plan->opacity = 0.9;
    plan->pad = 12;
    plan->backdrop = Qt::transparent;
    return plan;
}

QList<int> keys(const GlowTiles& tiles)
{
    QList<int> k = tiles.kept().keys();
    std::sort(k.begin(), k.end());
    return k;
}

// Whether `image` shows some green (the red word has none).
bool greenIn(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qGreen(argb.pixel(x, y)) > qRed(argb.pixel(x, y)))
                return true;
    return false;
}

bool settle(const GlowTiles& tiles)
{
    return QTest::qWaitFor([&] { return tiles.current(); }, 10000);
}

} // namespace

TEST(GlowTiles, TheTilesOnScreenAndTheNextOnEitherSideAreKept)
{
    struct Case {
        double left, right;
        int first, last;
    };
    for (const Case c : {Case{0, 1280, -1, 2}, Case{12, 1292, -1, 2}, Case{1024, 2048, 0, 3},
                         Case{1023.5, 1024, -1, 2}, Case{3066, 4346, 1, 5}, Case{-1000, 280, -2, 1},
                         Case{5000, 8840, 3, 9}}) {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(platform::tilesAround(c.left, c.right), std::pair(c.first, c.last));
    }
}

TEST(GlowTiles, AsksForEachTileOnceAndRemembersThoseBeyondTheText)
{
    GlowTiles tiles;
    QSignalSpy arrived(&tiles, &GlowTiles::arrived);
    const auto plan = shortWord();
    EXPECT_FALSE(tiles.request(plan, 12, 1292));
    EXPECT_EQ(tiles.waitingFor(), QList<int>({0, 1, 2}));
    EXPECT_FALSE(tiles.current());
    ASSERT_TRUE(settle(tiles));
    EXPECT_EQ(keys(tiles), QList<int>({0}));
    EXPECT_FALSE(tiles.kept()[0].image.isNull());
    EXPECT_EQ(tiles.rendered(), 1);
    ASSERT_EQ(arrived.count(), 1);
    EXPECT_EQ(arrived[0][0].toInt(), 0);

    // The same view again: the word's tile is kept, the empty ones known.
    EXPECT_FALSE(tiles.request(plan, 40, 1320));
    EXPECT_TRUE(tiles.waitingFor().isEmpty());

    // Scrolled on by four tiles: the word's tile goes, four new ones are asked for, all empty.
    EXPECT_TRUE(tiles.request(plan, 4108, 5388));
    EXPECT_TRUE(keys(tiles).isEmpty());
    EXPECT_EQ(tiles.waitingFor(), QList<int>({3, 4, 5, 6}));
    ASSERT_TRUE(settle(tiles));
    EXPECT_TRUE(keys(tiles).isEmpty());
    EXPECT_EQ(tiles.rendered(), 1);

    // And back: only the word's tile is drawn again; 1 and 2 are still known to be empty.
    EXPECT_FALSE(tiles.request(plan, 12, 1292));
    EXPECT_EQ(tiles.waitingFor(), QList<int>({0}));
    ASSERT_TRUE(settle(tiles));
    EXPECT_EQ(tiles.rendered(), 2);
}

TEST(GlowTiles, ANewPlanDropsOrKeepsTheShownTilesUntilItsOwnArrive)
{
    GlowTiles tiles;
    EXPECT_FALSE(tiles.request(shortWord(), 12, 1292));
    ASSERT_TRUE(settle(tiles));

    tiles.restart(GlowTiles::Keep);
    EXPECT_EQ(keys(tiles), QList<int>({0})) << "shown until redrawn";
    EXPECT_FALSE(tiles.current());
    EXPECT_FALSE(tiles.request(shortWord(), 12, 1292));
    EXPECT_EQ(tiles.waitingFor(), QList<int>({0, 1, 2})) << "the new plan's tiles, the empty ones too";
    ASSERT_TRUE(settle(tiles));
    EXPECT_EQ(keys(tiles), QList<int>({0}));
    EXPECT_EQ(tiles.rendered(), 2);

    tiles.restart(GlowTiles::Drop);
    EXPECT_TRUE(keys(tiles).isEmpty());
    EXPECT_TRUE(tiles.current());
}

TEST(GlowTiles, ATileOfAnEarlierPlanIsThrownAwayWhenItArrives)
{
    GlowTiles tiles;
    QSignalSpy arrived(&tiles, &GlowTiles::arrived);
    const auto old = shortWord();
    tiles.request(old, 12, 1292);
    // Once the worker is drawing the old plan's first tile, a new plan comes.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (old->longestLayout.load() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    ASSERT_GT(old->longestLayout.load(), 0) << "the worker started";
    tiles.restart(GlowTiles::Drop);
    EXPECT_TRUE(tiles.waitingFor().isEmpty());
    const auto green = shortWord(Qt::green);
    tiles.request(green, 12, 1292);
    // The worker draws a tile at a time, in order: the old plan's tile arrives
    // before the new one's. Meanwhile the item asks again every frame; the
    // new plan's first tile is waited for until it is drawn, and drawn once.
    bool currentTooEarly = false;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const bool drawn = tiles.kept().contains(0) && greenIn(tiles.kept()[0].image);
        if (!drawn) {
            currentTooEarly = currentTooEarly || tiles.current();
            tiles.request(green, 12, 1292);
        }
        return drawn;
    }, 10000));
    EXPECT_FALSE(currentTooEarly) << "the old plan's tile took the new one's off the waiting list";
    ASSERT_TRUE(settle(tiles));
    EXPECT_EQ(tiles.rendered(), 1);
    EXPECT_EQ(arrived.count(), 1);
    EXPECT_EQ(keys(tiles), QList<int>({0}));
}
