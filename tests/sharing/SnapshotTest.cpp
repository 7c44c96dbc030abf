#include "SharingFixture.h"

#include "platform/ImageContext.h"
#include "platform/SocialComposeViewController.h"

#include <QHash>

#include <cmath>

namespace {

// The colour most pixels of the picture have, black aside: the text's own.
QColor dominantTextColour(const QImage& picture)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y) & 0xFFFFFF;
            if (p != 0)
                ++counts[p];
        }
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor(best);
}

int leftmostLitColumn(const QImage& picture)
{
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if ((picture.pixel(x, y) & 0xFFFFFF) != 0)
                return x;
    return -1;
}

enum class Path { Apps, Mail, Facebook };

struct SnapshotCase {
    const char* name;
    int line;
    float slider;
    Path path;
    QSizeF label;
    QColor expected; // red, green, blue
};

} // namespace

class SnapshotTable : public SharingTest, public ::testing::WithParamInterface<SnapshotCase> {};

// Size 2w x 2h, black ground, the text in (v/359, s, 1, 1) from w/15 on.
TEST_P(SnapshotTable, DrawsTheLineInItsColourOnBlack)
{
    const SnapshotCase c = GetParam();
    tp().social.configured.clear();
    setLine(c.line, QStringLiteral("WWWW"), c.slider);
    selectLine(c.line);
    platform::Label* label = c.line == 1 ? vc().subScrollingLabel : vc().subScrollingLabel2;
    label->setFrame(QRectF(QPointF(0, 0), c.label));

    switch (c.path) {
    case Path::Apps: vc().actionSheetClickedButtonAtIndex(nullptr, 1); break;
    case Path::Mail: vc().mailButtonPressed(&vc()); break;
    case Path::Facebook: vc().facebook(); break;
    }

    const QImage shown = vc().image->image();
    const QSize expectedSize(int(2 * c.label.width()), int(2 * c.label.height()));
    ASSERT_EQ(shown.size(), expectedSize);
    const auto stored = snapshot();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(platform::imageWithData(*stored).size(), expectedSize);
    EXPECT_EQ(QColor(shown.pixel(shown.width() - 1, shown.height() - 1)), QColor(Qt::black));

    const QColor text = dominantTextColour(shown);
    EXPECT_NEAR(text.red(), c.expected.red(), 1) << c.name;
    EXPECT_NEAR(text.green(), c.expected.green(), 1) << c.name;
    EXPECT_NEAR(text.blue(), c.expected.blue(), 1) << c.name;

    // The text starts at w / 15 (a glyph's side bearing may add a few pixels).
    const int left = leftmostLitColumn(shown);
    EXPECT_GE(left, int(std::floor(c.label.width() / 15)) - 1) << c.name;
    EXPECT_LE(left, int(c.label.width() / 15) + 12) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SnapshotTable,
    ::testing::Values(
        SnapshotCase{"line1_slider0_red", 1, 0, Path::Mail, {300, 50}, QColor(255, 0, 0)},
        SnapshotCase{"line1_slider359_same_red", 1, 359, Path::Apps, {300, 50}, QColor(255, 0, 0)},
        SnapshotCase{"line2_slider120_green", 2, 120, Path::Mail, {200, 40}, QColor(0, 255, 1)},
        SnapshotCase{"line2_slider0_5_full_saturation", 2, 0.5f, Path::Apps, {200, 40}, QColor(255, 2, 0)},
        SnapshotCase{"line2_facebook_slider0_5_pale", 2, 0.5f, Path::Facebook, {200, 40}, QColor(255, 128, 128)},
        SnapshotCase{"line1_facebook_slider1_same_as_full", 1, 1, Path::Facebook, {300, 50}, QColor(255, 4, 0)},
        SnapshotCase{"line1_mail_slider1", 1, 1, Path::Mail, {300, 50}, QColor(255, 4, 0)},
        SnapshotCase{"line1_facebook_slider325_saturation_capped", 1, 325, Path::Facebook, {300, 50},
                     QColor(255, 0, 145)}),
    [](const ::testing::TestParamInfo<SnapshotCase>& info) { return std::string(info.param.name); });

// Line 1 draws in 80-point and line 2 in 65-point type: the same text is taller on line 1.
TEST_F(SharingTest, LineOneUsesTheLargerType)
{
    const auto litRows = [](const QImage& picture) {
        int rows = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if ((picture.pixel(x, y) & 0xFFFFFF) != 0) {
                    ++rows;
                    break;
                }
        return rows;
    };
    for (int line : {1, 2}) {
        setLine(line, QStringLiteral("H"), 0);
        (line == 1 ? vc().subScrollingLabel : vc().subScrollingLabel2)->setFrame(QRectF(0, 0, 100, 100));
    }
    selectLine(1);
    vc().mailButtonPressed(&vc());
    const int tall = litRows(vc().image->image());
    selectLine(2);
    vc().mailButtonPressed(&vc());
    const int shorter = litRows(vc().image->image());
    // Cap heights scale with the size: 65/80 of line 1's, give or take a pixel of rounding.
    EXPECT_NEAR(double(shorter), tall * 65.0 / 80.0, 2.0);
}

// A long text is cut off at the picture's right edge, not wrapped or scaled.
TEST_F(SharingTest, LongTextIsCutOffAtTheRightEdge)
{
    setLine(1, QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), 0);
    vc().subScrollingLabel->setFrame(QRectF(0, 0, 100, 50));
    vc().mailButtonPressed(&vc());
    const QImage shown = vc().image->image();
    ASSERT_EQ(shown.size(), QSize(200, 100));
    bool litAtRightEdge = false;
    for (int y = 0; y < shown.height(); ++y)
        litAtRightEdge |= (shown.pixel(shown.width() - 2, y) & 0xFFFFFF) != 0;
    EXPECT_TRUE(litAtRightEdge);
}

struct QualityCase {
    const char* name;
    Path path;
    bool best; // quality 1.0 rather than 0.5
};

class SnapshotQuality : public SharingTest, public ::testing::WithParamInterface<QualityCase> {};

// The quality each path wrote, read back from the file's quantisation table:
// all ones at 1.0, the standard table at 0.5.
TEST_P(SnapshotQuality, EachPathWritesItsQuality)
{
    const QualityCase c = GetParam();
    switch (c.path) {
    case Path::Apps: vc().actionSheetClickedButtonAtIndex(nullptr, 1); break;
    case Path::Mail: vc().mailButtonPressed(&vc()); break;
    case Path::Facebook: vc().facebook(); break;
    }
    const auto stored = snapshot();
    ASSERT_TRUE(stored.has_value());
    const auto table = firstQuantisationTable(*stored);
    ASSERT_TRUE(table.has_value());
    if (c.best)
        EXPECT_EQ(*table, QList<int>(64, 1));
    else
        EXPECT_EQ(table->mid(0, 8), standardLuminanceStart());
}

INSTANTIATE_TEST_SUITE_P(Paths, SnapshotQuality,
                         ::testing::Values(QualityCase{"apps", Path::Apps, true}, QualityCase{"mail", Path::Mail, true},
                                           QualityCase{"facebook", Path::Facebook, false}),
                         [](const ::testing::TestParamInfo<QualityCase>& info) { return std::string(info.param.name); });

// After the Facebook path's 0.5, a mail share renders again at 1.0.
TEST_F(SharingTest, MailAfterFacebookRewritesAtFullQuality)
{
    vc().facebook();
    ASSERT_EQ(firstQuantisationTable(*snapshot())->mid(0, 8), standardLuminanceStart());
    vc().mailButtonPressed(&vc());
    EXPECT_EQ(*firstQuantisationTable(*snapshot()), QList<int>(64, 1));
}
