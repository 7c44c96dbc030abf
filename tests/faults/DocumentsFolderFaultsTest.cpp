// A documents folder that is missing and cannot be made, cannot be read, or
// cannot be written to. The tests run as the superuser, whom permission bits
// do not stop, so the faults come from a file manager that fails on request
// (support/FaultyFileManager.h), underneath the app's own code.

#include "FaultTestSupport.h"

#include "support/FaultyFileManager.h"

#include "platform/SettingsStore.h"
#include "library/MessageLibrary.h"

using namespace std::chrono_literals;

namespace {

void storeLaterRun(const DataFolder& data)
{
    DataFolder::write(data.settingsPath(), laterRunSettings());
}

std::unique_ptr<MainScreenHarness> harnessOn(const DataFolder& data)
{
    return std::make_unique<MainScreenHarness>(QStringLiteral("iPhone"), QSizeF(896, 414), data.path());
}

// The mail path of the share menu with line 1 selected: it either opens the
// composer or tells the user why it cannot.
bool shareByMail(MainScreenHarness& screen)
{
    lumino::ViewController* vc = screen.controller;
    vc->l1Pressed(vc->l1Button);
    vc->mailButtonPressed(vc);
    screen.platform.clock().advanceBy(20ms);
    platform::ViewControllerBase* top = screen.platform.screens.top();
    if (top == vc)
        return false;
    top->dismissViewControllerAnimated(false);
    return true;
}

} // namespace

// The first run on a data folder where the documents folder cannot be made:
// nothing can be listed or saved, the user is told when sharing, and once the
// folder can be made the app saves again.
TEST(DocumentsFolderFaults, MissingAndCannotBeMade)
{
    DataFolder data;
    QDir(data.documents()).removeRecursively();
    {
        auto screen = harnessOn(data);
        FaultyFileManager& files = installFaultyFileManager(screen->platform);
        files.failDirectoryCreation = true;
        screen->start();
        lumino::ViewController* vc = screen->controller;
        EXPECT_FALSE(QFileInfo::exists(data.documents()));
        EXPECT_TRUE(vc->library().doclist().isEmpty());
        EXPECT_TRUE(screen->platform.log.contains(QStringLiteral("the fileList is 0")));
        EXPECT_TRUE(screen->platform.log.contains(QStringLiteral("could not write the sample message")));
        // The settings of the first run are stored all the same.
        EXPECT_EQ(screen->platform.reopenSettings()->stringForKey("AppOpenFirstTime"), QStringLiteral("1"));

        typeAndConfirm(vc, QStringLiteral("Nowhere to go"));
        EXPECT_TRUE(vc->library().doclist().isEmpty());
        EXPECT_TRUE(screen->platform.log.contains(QStringLiteral("could not save the message")));
        EXPECT_EQ(vc->subScrollingLabel->text(), QStringLiteral("Nowhere to go"));

        EXPECT_FALSE(shareByMail(*screen));
        ASSERT_FALSE(screen->platform.alerts.shown.isEmpty());
        EXPECT_EQ(screen->platform.alerts.shown.last().title, QStringLiteral("Cannot share"));
    }
    {
        // The next start can make the folder and saves again.
        auto screen = harnessOn(data);
        screen->start();
        EXPECT_TRUE(QFileInfo(data.documents()).isDir());
        expectTheAppStillSaves(*screen, QStringLiteral("Somewhere at last"));
    }
}

// A folder that cannot be listed or read shows an empty list; a save still
// lands on disk, and once the folder reads again every message is back.
TEST(DocumentsFolderFaults, UnreadableShowsNothingAndLosesNothing)
{
    DataFolder data;
    writeEarlierMessages(data);
    storeLaterRun(data);
    auto screen = harnessOn(data);
    FaultyFileManager& files = installFaultyFileManager(screen->platform);
    files.failListing = true;
    files.failReads = true;
    screen->start();
    lumino::ViewController* vc = screen->controller;
    EXPECT_TRUE(vc->library().doclist().isEmpty());
    EXPECT_TRUE(screen->platform.log.contains(QStringLiteral("the fileList is 0")));
    EXPECT_EQ(vc->TBDisplayed->text(), QStringLiteral("Line one"));

    typeAndConfirm(vc, QStringLiteral("Saved unseen"));
    EXPECT_TRUE(vc->library().doclist().isEmpty());
    EXPECT_EQ(data.documentEntries().size(), earlierMessages().size() + 1);
    expectEarlierMessagesIntact(data);

    files.failListing = false;
    files.failReads = false;
    vc->viewWillAppear(false);
    EXPECT_EQ(vc->library().doclist().size(), earlierMessages().size() + 1);
    EXPECT_EQ(vc->tableView->cellForRow(0)->detailTextLabel()->text(), QStringLiteral("Saved unseen"));
    expectTheAppStillSaves(*screen, QStringLiteral("Seen again"));
}

// A folder that takes no writes: saves and the snapshot fail, the earlier
// messages and the earlier picture stay as they were, and sharing says why.
TEST(DocumentsFolderFaults, ReadOnlyKeepsWhatWasThere)
{
    DataFolder data;
    writeEarlierMessages(data);
    storeLaterRun(data);
    auto screen = harnessOn(data);
    FaultyFileManager& files = installFaultyFileManager(screen->platform);
    screen->start();
    lumino::ViewController* vc = screen->controller;
    ASSERT_TRUE(shareByMail(*screen));
    const QByteArray picture = DataFolder::read(data.doc("img.data"));
    ASSERT_TRUE(picture.startsWith("\xFF\xD8"));

    files.failWrites = true;
    files.failRemovals = true;
    typeAndConfirm(vc, QStringLiteral("Good morning"));
    EXPECT_TRUE(screen->platform.log.contains(QStringLiteral("could not save the message")));
    EXPECT_EQ(vc->library().doclist(), earlierMessages().keys());
    // The line takes the text all the same, and keeps it for the next run.
    EXPECT_EQ(vc->subScrollingLabel->text(), QStringLiteral("Good morning"));
    EXPECT_EQ(screen->platform.reopenSettings()->stringForKey("TBDisplayed"), QStringLiteral("Good morning"));

    // Deleting a row removes nothing on disk; the next listing shows it again.
    vc->tableView->userDeleteRow(0);
    EXPECT_EQ(vc->library().doclist().size(), earlierMessages().size() - 1);
    vc->viewWillAppear(false);
    EXPECT_EQ(vc->library().doclist(), earlierMessages().keys());

    const int alertsBefore = int(screen->platform.alerts.shown.size());
    EXPECT_FALSE(shareByMail(*screen));
    ASSERT_EQ(screen->platform.alerts.shown.size(), alertsBefore + 1);
    EXPECT_EQ(screen->platform.alerts.shown.last().title, QStringLiteral("Cannot share"));
    EXPECT_EQ(DataFolder::read(data.doc("img.data")), picture);
    EXPECT_EQ(data.documentEntries(), earlierMessages().keys() + QStringList{"img.data"});
    expectEarlierMessagesIntact(data);

    files.failWrites = false;
    files.failRemovals = false;
    expectTheAppStillSaves(*screen, QStringLiteral("Writable again"));
}
