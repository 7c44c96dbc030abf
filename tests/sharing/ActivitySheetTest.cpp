#include "support/TestPlatform.h"

#include "platform/ActivityViewController.h"
#include "platform/ImageContext.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened reads as empty, so a missing copy shows up as a mismatch with
    // the picture's bytes.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ActivitySheet : public ::testing::Test {
protected:
    ActivitySheet()
    {
        QImage picture(QSize(8, 4), QImage::Format_RGB32);
        picture.fill(Qt::red);
        bytes = platform::jpegRepresentation(picture, 1.0);
        sheet = new platform::ActivityViewController(tp.screens, {*tp.files, tp.application, tp.pasteboard}, {bytes});
    }
    // Runs before `tp` is destroyed, so the services the sheet was built with outlive it.
    ~ActivitySheet() override { delete sheet; }

    TestPlatform tp;
    QByteArray bytes;
    platform::ActivityViewController* sheet;
};

} // namespace

TEST_F(ActivitySheet, SavesThePictureWhereTheUserChose)
{
    const QString path = tp.dataDir() + QStringLiteral("/chosen.jpg");
    EXPECT_TRUE(sheet->saveToUrl(QUrl::fromLocalFile(path)));
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_TRUE(sheet->status().startsWith(QStringLiteral("Saved to")));
}

// The file dialog drawn in QML hands a typed name over as a bare path.
TEST_F(ActivitySheet, SavesToAnAddressWithoutScheme)
{
    const QString path = tp.dataDir() + QStringLiteral("/typed name.jpg");
    EXPECT_TRUE(sheet->saveToUrl(QUrl(path)));
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(sheet->status(), QStringLiteral("Saved to %1").arg(path));
    // Without a scheme, only the absolute path above is accepted; a relative one is refused.
    EXPECT_FALSE(sheet->saveToUrl(QUrl(QStringLiteral("relative/x.jpg"))));
}

TEST_F(ActivitySheet, SayingWhySavingFailed)
{
    // The folders do not exist, and saving is expected to fail rather than create them.
    const QString path = tp.dataDir() + QStringLiteral("/no/such/folder/x.jpg");
    EXPECT_FALSE(sheet->saveToFile(path));
    EXPECT_EQ(sheet->status(), QStringLiteral("Could not save the picture to %1").arg(path));
    EXPECT_FALSE(sheet->saveToUrl(QUrl(QStringLiteral("https://example.org/x.jpg"))));
}

TEST_F(ActivitySheet, CopiesThePictureToTheClipboard)
{
    EXPECT_TRUE(sheet->copyToClipboard());
    ASSERT_EQ(tp.pasteboard.copied.size(), 1);
    EXPECT_EQ(tp.pasteboard.copied.first(), bytes);
    tp.pasteboard.accept = false;
    EXPECT_FALSE(sheet->copyToClipboard());
    EXPECT_EQ(sheet->status(), QStringLiteral("Could not copy the picture"));
}

TEST_F(ActivitySheet, OpensACopyNamedImageJpgWithTheViewer)
{
    EXPECT_TRUE(sheet->openWithDefaultViewer());
    ASSERT_EQ(tp.application.opened.size(), 1);
    const QUrl opened = tp.application.opened.first();
    ASSERT_TRUE(opened.isLocalFile());
    // The sheet was given bytes without a name, so `image.jpg` is chosen by the code under test.
    EXPECT_EQ(opened.toLocalFile(), tp.dataDir() + QStringLiteral("/Outbox/image.jpg"));
    EXPECT_EQ(readFile(opened.toLocalFile()), bytes);
}
