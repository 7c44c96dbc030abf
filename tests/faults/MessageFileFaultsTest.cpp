// Message files that the app did not write, or that are not files at all,
// met by a real start-up, the list, a choice and a save.

#include "FaultTestSupport.h"

#include "platform/SettingsStore.h"
#include "library/MessageLibrary.h"

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// A later run whose documents folder also holds every odd entry below.
class MessageFileFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeEarlierMessages(data);
        DataFolder::write(data.doc("20210101-000000.txt"), QByteArray());                  // empty
        DataFolder::write(data.doc("20210101-000001.txt"), huge());                        // 1 MB
        DataFolder::write(data.doc("20210101-000002.txt"), QByteArrayLiteral("caf\xE9"));  // Latin-1
        DataFolder::write(data.doc("20210101-000003.txt"), QByteArrayLiteral("\xEF\xBB\xBF\xF0\x9F\x98"));
        // A link to a file outside the folder, one to nothing, and one to itself.
        DataFolder::write(outside(), QByteArrayLiteral("Outside the folder"));
        ASSERT_TRUE(QFile::link(outside(), data.doc("20210101-000004.txt")));
        ASSERT_TRUE(QFile::link(data.path() + QStringLiteral("/nowhere"), data.doc("20210101-000005.txt")));
        ASSERT_TRUE(QFile::link(data.doc("20210101-000006.txt"), data.doc("20210101-000006.txt")));
        // A folder named like a message, with a file inside it; a link to a
        // folder outside; a named pipe. None of them is a message.
        ASSERT_TRUE(QDir(data.documents()).mkdir("20210101-000007.txt"));
        DataFolder::write(data.doc("20210101-000007.txt/20200101-090000.txt"), QByteArrayLiteral("Good morning"));
        ASSERT_TRUE(QDir(data.path()).mkdir("elsewhere"));
        DataFolder::write(data.path() + QStringLiteral("/elsewhere/inner.txt"), QByteArrayLiteral("keep"));
        ASSERT_TRUE(QFile::link(data.path() + QStringLiteral("/elsewhere"), data.doc("20210101-000008.txt")));
        ASSERT_EQ(::mkfifo(QFile::encodeName(data.doc("20210101-000009.txt")).constData(), 0600), 0);

        platform::SettingsStore settings(data.settingsPath(), log);
        settings.setString("AppOpenFirstTime", "1");
        settings.setString("TBDisplayed", "Line one");
        ASSERT_TRUE(settings.synchronize());
        screen = std::make_unique<MainScreenHarness>(QStringLiteral("iPhone"), QSizeF(896, 414), data.path());
        screen->start();
        vc = screen->controller;
    }

    static QByteArray huge()
    {
        QByteArray bytes = QByteArrayLiteral("Lumino ").repeated(1024 * 1024 / 7 + 1);
        bytes.truncate(1024 * 1024);
        return bytes;
    }
    QString outside() const { return data.path() + QStringLiteral("/outside.txt"); }
    // The row that shows the message file `name`.
    int rowOf(const QString& name) const { return int(vc->library().doclist().size() - 1 - vc->library().doclist().indexOf(name)); }
    QString rowText(const QString& name)
    {
        return vc->tableView->cellForRow(rowOf(name))->detailTextLabel()->text();
    }

    RecordingLog log;
    DataFolder data;
    std::unique_ptr<MainScreenHarness> screen;
    lumino::ViewController* vc = nullptr;
};

} // namespace

TEST_F(MessageFileFaults, EveryEntryIsListedAndOnlyGoodTextIsShown)
{
    QStringList expected = earlierMessages().keys();
    for (int i = 0; i <= 6; ++i)
        expected.append(QStringLiteral("20210101-00000%1.txt").arg(i));
    expected.sort();
    EXPECT_EQ(vc->library().doclist(), expected);
    EXPECT_TRUE(screen->platform.log.contains(QStringLiteral("the fileList is 10")));

    const QPair<const char*, QString> rows[] = {
        {"20210101-000000.txt", QString()},
        {"20210101-000001.txt", QString::fromLatin1(huge().left(4000))},
        {"20210101-000002.txt", QString()},
        {"20210101-000003.txt", QString()},
        {"20210101-000004.txt", QStringLiteral("Outside the folder")},
        {"20210101-000005.txt", QString()},
        {"20210101-000006.txt", QString()},
        {"20200101-090000.txt", QStringLiteral("Good morning")},
    };
    for (const auto& [name, text] : rows)
        EXPECT_EQ(rowText(name), text) << name;
    expectTheAppStillSaves(*screen, QStringLiteral("Among odd files"));
}

// A file far longer than a message shows as a message of its first 4,000
// characters: chosen, that is what the line shows and the settings keep, so
// the next start shows the same. Saved again, it is a new message; the long
// file is no copy of it and stays.
TEST_F(MessageFileFaults, AMegabyteMessageFileIsAMessageOfItsBeginning)
{
    const QString beginning = QString::fromLatin1(huge().left(4000));
    vc->tableView->userSelectRow(rowOf("20210101-000001.txt"));
    EXPECT_EQ(vc->TBDisplayed->text(), beginning);
    EXPECT_EQ(vc->subScrollingLabel->text(), beginning);
    EXPECT_TRUE(screen->platform.log.contains(
        QStringLiteral("the message file 20210101-000001.txt is longer than a message (4000 characters)")));
    EXPECT_LT(QFileInfo(data.settingsPath()).size(), 64 * 1024);
    const std::unique_ptr<platform::SettingsStore> reread = screen->platform.reopenSettings();
    EXPECT_EQ(reread->stringForKey("TBDisplayed"), beginning);
    EXPECT_EQ(reread->stringForKey("AppOpenFirstTime"), QStringLiteral("1"));
    EXPECT_TRUE(QDir(data.path()).entryList({QStringLiteral("settings.json.unreadable-*")}).isEmpty());
    screen->platform.clock().advanceBy(2s);
    vc->addButtonPressed(nullptr);
    vc->updateDataInTable();
    EXPECT_EQ(DataFolder::read(data.doc("20210101-000001.txt")), huge());
    EXPECT_EQ(DataFolder::read(data.doc(vc->library().doclist().last())), beginning.toUtf8());
    expectEarlierMessagesIntact(data);
}

// A link is a message like any other, but what it points to is never the
// store's: deleting the row or saving its text removes the link only.
TEST_F(MessageFileFaults, LinksAreRemovedNeverWhatTheyPointTo)
{
    vc->tableView->userDeleteRow(rowOf("20210101-000005.txt"));
    EXPECT_FALSE(QFileInfo(data.doc("20210101-000005.txt")).isSymLink());

    typeAndConfirm(vc, QStringLiteral("Outside the folder"));
    EXPECT_FALSE(QFileInfo(data.doc("20210101-000004.txt")).isSymLink());
    EXPECT_EQ(DataFolder::read(outside()), QByteArrayLiteral("Outside the folder"));
    EXPECT_EQ(rowText(vc->library().doclist().last()), QStringLiteral("Outside the folder"));
    EXPECT_TRUE(QFileInfo(data.doc(vc->library().doclist().last())).isFile());
    EXPECT_FALSE(QFileInfo(data.doc(vc->library().doclist().last())).isSymLink());
    expectEarlierMessagesIntact(data);
}

// A folder named like a message, or a link to one, is not listed and is
// never taken for a copy of a message; what is inside stays.
TEST_F(MessageFileFaults, AFolderNamedLikeAMessageIsNeverListedNorACopy)
{
    for (const char* name : {"20210101-000007.txt", "20210101-000008.txt", "20210101-000009.txt"})
        EXPECT_FALSE(vc->library().doclist().contains(name)) << name;
    typeAndConfirm(vc, QStringLiteral("Good morning"));
    typeAndConfirm(vc, QStringLiteral("keep"));
    EXPECT_EQ(DataFolder::read(data.doc("20210101-000007.txt/20200101-090000.txt")), QByteArrayLiteral("Good morning"));
    EXPECT_EQ(DataFolder::read(data.path() + QStringLiteral("/elsewhere/inner.txt")), QByteArrayLiteral("keep"));
    EXPECT_TRUE(QFileInfo(data.doc("20210101-000008.txt")).isSymLink());
    EXPECT_FALSE(QFile::exists(data.doc("20200101-090000.txt")));
    for (const char* name : {"20210101-000007.txt", "20210101-000008.txt", "20210101-000009.txt"})
        EXPECT_FALSE(vc->library().doclist().contains(name)) << name;
    expectTheAppStillSaves(*screen, QStringLiteral("After the folder"));
}

// A listed message that was replaced by a folder (or a link to one) before
// the user deletes its row: the row goes, the folder and everything in it
// stay, and the log says the name was left.
TEST_F(MessageFileFaults, DeletingARowThatBecameAFolderRemovesNothing)
{
    const QString folderLink = data.path() + QStringLiteral("/elsewhere");
    const QPair<QString, std::function<void(const QString&)>> cases[] = {
        {QStringLiteral("a folder"),
         [&](const QString& path) {
             ASSERT_TRUE(QDir().mkdir(path));
             DataFolder::write(path + QStringLiteral("/inner.txt"), QByteArrayLiteral("keep"));
         }},
        {QStringLiteral("a folder with a folder inside"),
         [&](const QString& path) {
             ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/deeper")));
             DataFolder::write(path + QStringLiteral("/deeper/inner.txt"), QByteArrayLiteral("keep"));
         }},
        {QStringLiteral("an empty folder"), [&](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }},
    };
    for (const auto& [what, makeFolder] : cases) {
        SCOPED_TRACE(what.toStdString());
        const QString name = vc->library().doclist().first();
        const QString path = data.doc(name);
        ASSERT_TRUE(QFile::remove(path));
        makeFolder(path);
        const QStringList inside = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const qsizetype rows = vc->library().doclist().size();
        vc->tableView->userDeleteRow(rowOf(name));
        EXPECT_EQ(vc->library().doclist().size(), rows - 1);
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_EQ(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), inside);
        EXPECT_TRUE(screen->platform.log.contains(QStringLiteral("could not remove the message %1").arg(name)));
        vc->updateDataInTable();
        EXPECT_FALSE(vc->library().doclist().contains(name));
    }
    EXPECT_EQ(DataFolder::read(data.doc("20210101-000007.txt/20200101-090000.txt")), QByteArrayLiteral("Good morning"));
    EXPECT_EQ(DataFolder::read(folderLink + QStringLiteral("/inner.txt")), QByteArrayLiteral("keep"));
}
