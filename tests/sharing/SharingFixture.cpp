#include "SharingFixture.h"

#include <QFile>

std::optional<QList<int>> firstQuantisationTable(const QByteArray& jpeg)
{
    // A char may be signed, so without quint8 the byte 0xFF could read as -1 and match no marker.
    const auto byte = [&](qsizetype i) { return int(quint8(jpeg.at(i))); };
    if (jpeg.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return std::nullopt;
    qsizetype i = 2;
    while (i + 4 <= jpeg.size()) {
        if (byte(i) != 0xFF)
            return std::nullopt;
        const int marker = byte(i + 1);
        const int length = (byte(i + 2) << 8) | byte(i + 3);
        if (marker == 0xDB) {
            const int precision = byte(i + 4) >> 4;
            if (precision != 0 || i + 5 + 64 > jpeg.size())
                return std::nullopt;
            QList<int> table;
            for (int k = 0; k < 64; ++k)
                table.append(byte(i + 5 + k));
            return table;
        }
        if (marker == 0xDA)
            return std::nullopt;
        // The length counts its own two bytes but not the two of the marker: a length of 16 moves
        // i on by 18.
        i += 2 + length;
    }
    return std::nullopt;
}

QList<int> standardLuminanceStart()
{
    return {16, 11, 12, 14, 12, 10, 16, 14};
}

void SharingTest::SetUp()
{
    prepareLines();
    // A failed ASSERT in prepareLines() returns only from there, so it is checked before a button
    // is tapped on a half-loaded screen.
    if (HasFatalFailure())
        return;
    selectLine(1);
}

void SharingTest::prepareLines()
{
    const QStringList problems = screen.load();
    ASSERT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    tp().files->createDirectory(tp().documents());
    setLine(1, QStringLiteral("Hello"), 0);
    setLine(2, QStringLiteral("World"), 120);
}

std::optional<QByteArray> SharingTest::snapshot() const
{
    QFile file(snapshotPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void SharingTest::setLine(int line, const QString& text, float slider)
{
    platform::Label* label = line == 1 ? vc().subScrollingLabel : vc().subScrollingLabel2;
    label->setText(text);
    label->sizeToFit();
    (line == 1 ? vc().sliderColorText : vc().sliderColorText2)->setValue(slider);
}

void SharingTest::selectLine(int line)
{
    // The line button also puts the line's text in the field.
    (line == 1 ? vc().l1Button : vc().l2Button)->tap();
    ASSERT_EQ(vc().l1, line == 1);
    ASSERT_EQ(vc().l2, line == 2);
}
