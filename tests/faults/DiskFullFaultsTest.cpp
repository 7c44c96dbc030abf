// The disk fills up in the middle of a save and of the snapshot write. The
// full disk is the process's file size limit (support/FileSizeLimit.h): a
// write past it fails with EFBIG as on a full file system, and unlike
// permission bits it binds the superuser the tests run as.

#include "FaultTestSupport.h"

#include "support/FileSizeLimit.h"

#include "platform/SettingsStore.h"
#include "library/MessageLibrary.h"

using namespace std::chrono_literals;

namespace {

class DiskFullFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeEarlierMessages(data);
        DataFolder::write(data.settingsPath(), laterRunSettings());
        screen = std::make_unique<MainScreenHarness>(QStringLiteral("iPhone"), QSizeF(896, 414), data.path());
        screen->start();
        vc = screen->controller;
    }
    // Nothing but what the app keeps: no temporary file is left behind.
    void expectNoStrayFiles(const QStringList& documents)
    {
        EXPECT_EQ(data.documentEntries(), documents);
        EXPECT_EQ(QDir(data.path()).entryList(QDir::Files), QStringList{"settings.json"});
    }

    DataFolder data;
    std::unique_ptr<MainScreenHarness> screen;
    lumino::ViewController* vc = nullptr;
};

} // namespace

// The save's write runs out of room half way: no message file appears, the
// earlier ones and the settings file are as they were, and the log says so.
// The same text saves once there is room again.
TEST_F(DiskFullFaults, DuringASave)
{
    const QByteArray settingsBefore = DataFolder::read(data.settingsPath());
    // Longer than the room left, within what a line's setting holds.
    const QString text = QStringLiteral(u"A long message \u2708\uFE0F ").repeated(220) + QStringLiteral("end");
    {
        FileSizeLimit diskFull(4096);
        typeAndConfirm(vc, text);
    }
    EXPECT_TRUE(screen->platform.log.contains(QStringLiteral("could not save the message")));
    EXPECT_TRUE(screen->platform.log.contains(QStringLiteral("settings: cannot write")));
    EXPECT_EQ(vc->library().doclist(), earlierMessages().keys());
    expectEarlierMessagesIntact(data);
    EXPECT_EQ(DataFolder::read(data.settingsPath()), settingsBefore);
    expectNoStrayFiles(earlierMessages().keys());
    // The line shows the text though it could not be kept.
    EXPECT_EQ(vc->subScrollingLabel->text(), text);

    expectTheAppStillSaves(*screen, text);
    EXPECT_EQ(screen->platform.reopenSettings()->stringForKey("TBDisplayed"), vc->subScrollingLabel->text());
}

// The snapshot write runs out of room: the user is told, no composer opens,
// and the picture of the earlier share is still the snapshot file.
TEST_F(DiskFullFaults, DuringTheSnapshotWrite)
{
    vc->mailButtonPressed(vc);
    screen->platform.clock().advanceBy(20ms);
    ASSERT_NE(screen->platform.screens.top(), vc);
    screen->platform.screens.top()->dismissViewControllerAnimated(false);
    const QByteArray earlier = DataFolder::read(data.doc("img.data"));
    ASSERT_GT(earlier.size(), 1024);

    typeAndConfirm(vc, QStringLiteral("A different picture"));
    const QStringList documents = data.documentEntries();
    {
        FileSizeLimit diskFull(512);
        vc->mailButtonPressed(vc);
        screen->platform.clock().advanceBy(20ms);
    }
    EXPECT_EQ(screen->platform.screens.top(), vc);
    ASSERT_FALSE(screen->platform.alerts.shown.isEmpty());
    EXPECT_EQ(screen->platform.alerts.shown.last().title, QStringLiteral("Cannot share"));
    EXPECT_TRUE(screen->platform.alerts.shown.last().message.contains(QStringLiteral("free some disk space")));
    EXPECT_EQ(DataFolder::read(data.doc("img.data")), earlier);
    expectNoStrayFiles(documents);
    EXPECT_TRUE(screen->platform.mail.handedOff.isEmpty());

    // With room again the share goes through with the new picture.
    vc->mailButtonPressed(vc);
    screen->platform.clock().advanceBy(20ms);
    EXPECT_NE(screen->platform.screens.top(), vc);
    EXPECT_NE(DataFolder::read(data.doc("img.data")), earlier);
}
