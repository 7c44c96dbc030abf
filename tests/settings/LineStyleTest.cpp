// A line's style: the ranges of its speed and colour values and the colour of
// a value, as the preview, the display, the snapshot and remote requests all
// take them; and the interface description and the remote page offer the
// same ranges.

#include "settings/LineStyle.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

namespace lumino {
namespace {

TEST(LineStyle, ColourOfAValue)
{
    struct Case {
        double value;
        double saturation;
        const char* colour;
    };
    const Case cases[] = {
        {0, 1, "#ff0000"},
        {359, 1, "#ff0000"},     // hue 1: the same red as 0
        {-10, 1, "#ff0000"},     // clamped to 0, as a request's -10 is; not the hue of 349
        {400, 1, "#ff0000"},     // clamped to 359
        {325, 1, "#ff0091"},     // line 1's first colour
        {235, 1, "#0012ff"},     // line 2's first colour
        {179.5, 1, "#00ffff"},   // half the circle
        {119.66666, 1, "#00ff00"},
        {325, 0.5, "#ff7fc8"},   // QColor keeps 16 bits: half of 255 reads as 127
        {325, 325, "#ff0091"},   // a saturation above 1 is brought to 1
        {0.5, 0.5, "#ff817f"},   // the snapshot's other saturation below 1: the value itself
        {0, 0, "#ffffff"},
    };
    for (const Case& c : cases) {
        const QColor colour = LineStyle::color(c.value, c.saturation);
        EXPECT_EQ(colour.name().toStdString(), c.colour) << "value " << c.value << ", saturation " << c.saturation;
        EXPECT_EQ(colour.alpha(), 255);
    }
}

TEST(LineStyle, SpeedAndHueAreHeldInTheSlidersRanges)
{
    struct Case {
        double value;
        float speed;
        float hue;
    };
    const Case cases[] = {
        {-3, 1.5f, 0.0f},
        {0, 1.5f, 0.0f},
        {1.5, 1.5f, 1.5f},
        {2.25, 2.25f, 2.25f},
        {6, 6.0f, 6.0f},
        {9, 6.0f, 9.0f},
        {359, 6.0f, 359.0f},
        {359.5, 6.0f, 359.0f},
        {std::numeric_limits<double>::infinity(), 6.0f, 359.0f},
        {-std::numeric_limits<double>::infinity(), 1.5f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineStyle::clampSpeed(c.value), c.speed) << c.value;
        EXPECT_EQ(LineStyle::clampHue(c.value), c.hue) << c.value;
    }
}

// The four sliders of a line's style: their names in the main screen's
// description and on the remote page, and the range each must offer.
struct Range {
    const char* slider;
    const char* pageInput;
    float minimum;
    float maximum;
};
const Range kRanges[] = {
    {"textSpeed", "speed1", LineStyle::kMinimumSpeed, LineStyle::kMaximumSpeed},
    {"textSpeed2", "speed2", LineStyle::kMinimumSpeed, LineStyle::kMaximumSpeed},
    {"sliderColorText", "hue1", LineStyle::kMinimumHue, LineStyle::kMaximumHue},
    {"sliderColorText2", "hue2", LineStyle::kMinimumHue, LineStyle::kMaximumHue},
};

// Every control named `name` in a description's tree of views.
void findControls(const QJsonValue& value, const QString& name, QList<QJsonObject>& found)
{
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray())
            findControls(v, name, found);
    } else if (value.isObject()) {
        const QJsonObject o = value.toObject();
        if (o.value(QStringLiteral("name")).toString() == name)
            found.append(o);
        for (const QJsonValue& v : o)
            findControls(v, name, found);
    }
}

TEST(LineStyle, TheMainScreensSlidersOfferTheseRanges)
{
    QFile file(QStringLiteral(LUMINO_SOURCE_DIR "/ui/descriptions/MainScreen.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonDocument description = QJsonDocument::fromJson(file.readAll());
    ASSERT_TRUE(description.isObject());
    for (const Range& r : kRanges) {
        QList<QJsonObject> found;
        findControls(description.object(), QString::fromLatin1(r.slider), found);
        ASSERT_EQ(found.size(), 1) << r.slider;
        EXPECT_EQ(found[0].value(QStringLiteral("min")).toDouble(), r.minimum) << r.slider;
        EXPECT_EQ(found[0].value(QStringLiteral("max")).toDouble(), r.maximum) << r.slider;
    }
}

TEST(LineStyle, TheRemotePagesSlidersOfferTheseRanges)
{
    QFile file(QStringLiteral(LUMINO_SOURCE_DIR "/ui/web/index.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    for (const Range& r : kRanges) {
        const QString id = QString::fromLatin1(r.pageInput);
        const QRegularExpressionMatch tag = QRegularExpression(QStringLiteral("<input id=\"%1\"[^>]*>").arg(id)).match(page);
        ASSERT_TRUE(tag.hasMatch()) << r.pageInput;
        const auto attribute = [&](const char* name) {
            const QRegularExpression a(QStringLiteral(" %1=\"([^\"]*)\"").arg(QString::fromLatin1(name)));
            return a.match(tag.captured()).captured(1);
        };
        EXPECT_EQ(attribute("min").toDouble(), r.minimum) << r.pageInput;
        EXPECT_EQ(attribute("max").toDouble(), r.maximum) << r.pageInput;
    }
}

} // namespace
} // namespace lumino
