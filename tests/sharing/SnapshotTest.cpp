#include "SharingFixture.h"

#include "platform/ImageContext.h"
#include "platform/SocialComposeViewController.h"
#include "sharing/ShareFlow.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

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
    case Path::Apps: vc().share().actionSheetClickedButtonAtIndex(nullptr, 1); break;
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

namespace {

// The lit columns of a picture: the first and the last one.
std::pair<int, int> litColumns(const QImage& picture)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (qGray(picture.pixel(x, y)) > 40) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// How many bright pixels have a colour other than the blue (hue 240) the
// line is drawn in: text drawn in one colour has none but a few at edges.
int pixelsNotInTheLineBlue(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c(picture.pixel(x, y));
            if (c.value() > 80 && (c.hsvSaturation() < 120 || std::abs(c.hsvHue() - 240) > 30))
                ++count;
        }
    return count;
}

} // namespace

struct WholeTextCase {
    const char* name;
    int line;
    QString text;
    QSizeF label; // empty: the preview sized to fit the text
};

class WholeTextTable : public SharingTest, public ::testing::WithParamInterface<WholeTextCase> {};

// The picture is as wide as the text drawn at the picture's size needs: the
// whole text shows with the left margin on the right too, trailing emoji
// included, however the preview was measured.
TEST_P(WholeTextTable, ThePictureHoldsTheWholeText)
{
    const WholeTextCase c = GetParam();
    setLine(c.line, c.text, 0);
    selectLine(c.line);
    platform::Label* label = c.line == 1 ? vc().subScrollingLabel : vc().subScrollingLabel2;
    if (!c.label.isEmpty())
        label->setFrame(QRectF(QPointF(0, 0), c.label));
    const double w = label->bounds().width();
    vc().mailButtonPressed(&vc());

    const QImage shown = vc().image->image();
    if (const QString folder = qEnvironmentVariable("LUMINO_SCREENSHOT_DIR"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        shown.save(folder + QStringLiteral("/picture-") + QString::fromLatin1(c.name) + QStringLiteral(".png"));
    }
    const double drawn = platform::ImageContext::textSize(c.text, QStringLiteral("Verdana"), c.line == 1 ? 80 : 65)
                             .width();
    EXPECT_EQ(shown.width(), int(std::ceil(std::max(2 * w, drawn + 2 * w / 15)))) << c.name;
    EXPECT_EQ(shown.height(), int(std::ceil(2 * label->bounds().height()))) << c.name;
    const auto [first, last] = litColumns(shown);
    ASSERT_GE(first, 0) << c.name;
    // The last glyph ends before the right margin starts (glyphs may overhang a little).
    EXPECT_LT(last, shown.width() - int(w / 15) + 4) << c.name;
    EXPECT_GT(last, shown.width() - int(w / 15) - 40) << c.name << ": the margin is no wider than the left one";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WholeTextTable,
    ::testing::Values(WholeTextCase{"trailing_tree_line1", 1, QStringLiteral(u"Merry Xmas \U0001F603\u2764\u26BD\u26BE\U0001F384"), {}},
                      WholeTextCase{"trailing_w_line1", 1, QStringLiteral("Hello WWW"), {}},
                      WholeTextCase{"trailing_ball_line2", 2, QStringLiteral(u"Goal \u26BD"), {}},
                      WholeTextCase{"narrow_label_long_text", 1, QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), {100, 50}}),
    [](const ::testing::TestParamInfo<WholeTextCase>& info) { return std::string(info.param.name); });

// Emoji keep their own colours in the picture and in the stored JPEG, as
// the list and the sign draw them, while the letters take the line's blue.
TEST_F(SharingTest, EmojiAreDrawnInColour)
{
    const float blue = 240.0f * 359.0f / 360.0f;
    const auto offColour = [&](const QString& text) {
        setLine(1, text, blue);
        vc().mailButtonPressed(&vc());
        const QImage stored = platform::imageWithData(snapshot().value_or(QByteArray()));
        return std::pair{pixelsNotInTheLineBlue(vc().image->image()), pixelsNotInTheLineBlue(stored)};
    };
    const auto [plainShown, plainStored] = offColour(QStringLiteral("Hi"));
    for (const QString& emoji : {QStringLiteral(u"\U0001F603"), QStringLiteral(u"\u2764"), QStringLiteral(u"\u26BD"),
                                 QStringLiteral(u"\u26BE"), QStringLiteral(u"\U0001F384")}) {
        const auto [shown, stored] = offColour(QStringLiteral("Hi ") + emoji);
        EXPECT_GT(shown, plainShown + 1000) << emoji.toStdString();
        EXPECT_GT(stored, plainStored + 1000) << emoji.toStdString() << " in the stored JPEG";
    }
}

// A message as long as the field takes is shared whole: the picture is
// scaled down to the JPEG encoder's largest side, keeping its proportions.
TEST_F(SharingTest, ALongMessageIsScaledDownToFitTheEncoder)
{
    const QString text = QStringLiteral("WWWWWWWWW ").repeated(400); // 4,000 units
    setLine(1, text, 0);
    const QSizeF label = vc().subScrollingLabel->bounds().size();
    const double drawn = platform::ImageContext::textSize(text, QStringLiteral("Verdana"), 80).width();
    const double natural = std::max(2 * label.width(), drawn + 2 * label.width() / 15);
    ASSERT_GT(natural, platform::kJpegLargestSide) << "the message is too long for the encoder unscaled";

    vc().mailButtonPressed(&vc());
    EXPECT_TRUE(tp().alerts.shown.isEmpty()) << tp().alerts.shown.value(0).message.toStdString();
    tp().clock().advanceBy(10ms);
    ASSERT_NE(top(), &vc()) << "the composer opens";
    const QImage stored = platform::imageWithData(snapshot().value_or(QByteArray()));
    ASSERT_EQ(stored.width(), platform::kJpegLargestSide);
    const double scale = platform::kJpegLargestSide / natural;
    EXPECT_NEAR(stored.height(), 2 * label.height() * scale, 1.0);
    const auto [first, last] = litColumns(stored);
    EXPECT_NEAR(first, label.width() / 15 * scale, 6);
    EXPECT_LT(last, stored.width() - 1) << "the last letter is inside the picture";
    EXPECT_GT(last, stored.width() - label.width() / 15 * scale - 30) << "and the text reaches it";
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
    case Path::Apps: vc().share().actionSheetClickedButtonAtIndex(nullptr, 1); break;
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
