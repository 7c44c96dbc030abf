// The texts the store remembers between saves: a save reads only the files
// that changed since it last read them, and never removes a file on the word
// of what it remembers.

#include "LibraryTestSupport.h"

#include "library/MessageStore.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using lumino::MessageStore;
using lumino::MessageTextCache;

namespace {

// The real file system, with its clock an hour ahead, so files written by the
// test count as having stood still long enough to be remembered; it counts
// the files read.
class LaterFileManager final : public platform::FileManager {
public:
    using platform::FileManager::FileManager;
    mutable int reads = 0;
    qint64 fileSystemNowNs() const override { return platform::FileManager::fileSystemNowNs() + 3600LL * 1000000000; }
    using platform::FileManager::contentsAtPath;
    std::optional<QByteArray> contentsAtPath(const QString& path, qint64 limit, bool* larger) const override
    {
        ++reads;
        return platform::FileManager::contentsAtPath(path, limit, larger);
    }
};

class MessageTextCacheTest : public ::testing::Test {
public:
    void SetUp() override
    {
        auto later = std::make_unique<LaterFileManager>(p.dataDir());
        files = later.get();
        p.files = std::move(later);
        p.rebuildServices();
        QDir().mkpath(p.documents());
    }
    QString doc(const QString& name) const { return p.documents() + u'/' + name; }
    MessageStore store() { return MessageStore(*p.files, p.log, &texts); }
    // Writes `bytes` and gives the file the modification time `minutesAgo`.
    void writeAged(const QString& name, const QByteArray& bytes, int minutesAgo)
    {
        writeFile(doc(name), bytes);
        setAge(name, minutesAgo);
    }
    void setAge(const QString& name, int minutesAgo)
    {
        QFile f(doc(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(base.addSecs(-60 * minutesAgo), QFileDevice::FileModificationTime));
    }

    TestPlatform p;
    LaterFileManager* files = nullptr;
    MessageTextCache texts;
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
};

} // namespace

TEST_F(MessageTextCacheTest, ASecondSaveReadsOnlyWhatChanged)
{
    // All of one size, so no file is passed over for its size alone.
    for (int i = 0; i < 50; ++i)
        writeAged(QStringLiteral("20200101-%1.txt").arg(i, 6, 10, QLatin1Char('0')),
                  QStringLiteral("Message %1").arg(i, 2, 10, QLatin1Char('0')).toUtf8(), 10);
    store().save(u"First save"_qs, "20240101-120000");
    EXPECT_EQ(files->reads, 50);
    EXPECT_EQ(texts.size(), 50);

    files->reads = 0;
    store().save(u"Message 07"_qs, "20240101-120001");
    // The file the first save wrote, and the copy, read again before it is removed.
    EXPECT_EQ(files->reads, 2);
    EXPECT_FALSE(QFile::exists(doc("20200101-000007.txt")));
    EXPECT_EQ(fileBytes(doc("20240101-120001.txt")), QByteArray("Message 07"));
    // The removed file forgotten, the first save's file remembered.
    EXPECT_EQ(texts.size(), 50);
}

TEST_F(MessageTextCacheTest, FilesChangedBehindTheStoresBack)
{
    struct Case {
        const char* what;
        QByteArray before;
        std::function<void(MessageTextCacheTest&)> change;
        bool removed; // by the save of "Hello"
    };
    const QString name = QStringLiteral("20200101-000000.txt");
    const Case cases[] = {
        {"rewritten to the saved text, same size, new time", "Hallo",
         [&](MessageTextCacheTest& t) { t.writeAged(name, "Hello", 5); }, true},
        {"rewritten away from the saved text, same size, time put back", "Hello",
         [&](MessageTextCacheTest& t) { t.writeAged(name, "Hallo", 10); }, false},
        {"rewritten to bytes that are not UTF-8, same size, time put back", "Hello",
         [&](MessageTextCacheTest& t) { t.writeAged(name, "Hell\xFF", 10); }, false},
        {"replaced by another file with the saved text and the same time", "Hallo",
         [&](MessageTextCacheTest& t) {
             t.writeAged(QStringLiteral("new.tmp"), "Hello", 10);
             ASSERT_TRUE(QFile::remove(t.doc(name)));
             ASSERT_TRUE(QFile::rename(t.doc(QStringLiteral("new.tmp")), t.doc(name)));
         },
         true},
        {"removed", "Hello", [&](MessageTextCacheTest& t) { ASSERT_TRUE(QFile::remove(t.doc(name))); }, true},
        {"unchanged and not a copy", "Hallo", [](MessageTextCacheTest&) {}, false},
        {"unchanged and a copy", "Hello", [](MessageTextCacheTest&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(p.documents()).removeRecursively();
        QDir().mkpath(p.documents());
        texts = MessageTextCache();
        writeAged(name, c.before, 10);
        writeAged(QStringLiteral("20200101-000001.txt"), "Other", 10);
        store().save(u"Sorry"_qs, "20240101-120000"); // of their size: remembers both files
        ASSERT_EQ(texts.size(), 2);
        c.change(*this);
        store().save(u"Hello"_qs, "20240101-120001");
        EXPECT_EQ(QFile::exists(doc(name)), !c.removed);
        EXPECT_EQ(fileBytes(doc("20240101-120001.txt")), QByteArray("Hello"));
        EXPECT_EQ(fileBytes(doc("20200101-000001.txt")), QByteArray("Other"));
    }
}

TEST_F(MessageTextCacheTest, AFileAddedLaterIsComparedToo)
{
    writeAged(QStringLiteral("20200101-000000.txt"), "Other", 10);
    store().save(u"Something else"_qs, "20240101-120000");
    writeAged(QStringLiteral("20200101-000001.txt"), "Hello", 10);
    writeFile(doc("20200101-000002.txt"), "Hello"); // just now: not settled
    store().save(u"Hello"_qs, "20240101-120001");
    EXPECT_EQ(documentNames(p), (QStringList{"20200101-000000.txt", "20240101-120000.txt", "20240101-120001.txt"}));
}

TEST_F(MessageTextCacheTest, UndecodableFilesAreNeverRemoved)
{
    writeAged(QStringLiteral("20200101-000000.txt"), "H\xFF", 10);
    writeAged(QStringLiteral("20200101-000001.txt"), "", 10);
    store().save(u"Something else"_qs, "20240101-120000");
    store().save(u"H\uFFFD"_qs, "20240101-120001"); // what a lenient decoder would make of it
    store().save(u" "_qs, "20240101-120002");      // the empty text removes the empty file
    EXPECT_EQ(fileBytes(doc("20200101-000000.txt")), QByteArray("H\xFF"));
    EXPECT_FALSE(QFile::exists(doc("20200101-000001.txt")));
}

TEST(MessageTextCacheClock, FilesJustWrittenAreReadOnEverySave)
{
    TestPlatform p;
    QDir().mkpath(p.documents());
    writeFile(p.documents() + u"/20200101-000000.txt"_qs, "Hallo");
    MessageTextCache texts;
    MessageStore store(*p.files, p.log, &texts);
    store.save(u"Something else"_qs, "20240101-120000");
    EXPECT_EQ(texts.size(), 0);
    writeFile(p.documents() + u"/20200101-000000.txt"_qs, "Hello"); // same size, within the same moment
    store.save(u"Hello"_qs, "20240101-120001");
    EXPECT_FALSE(QFile::exists(p.documents() + u"/20200101-000000.txt"_qs));
}

// A file of another size than the text's UTF-8 cannot hold it (strict UTF-8
// spells each text one way) and is not read; files of its size are, and only
// a real copy goes, whatever the bytes of the others.
TEST_F(MessageTextCacheTest, OnlyFilesOfTheTextsSizeAreRead)
{
    struct File {
        const char* name;
        QByteArray bytes;
        bool read, removed; // by the save of "Hello \u2764"
    };
    const File files_[] = {
        {"20200101-000000.txt", "Hello \xE2\x9D\xA4", true, true}, // the copy
        {"20200101-000001.txt", "Hallo \xE2\x9D\xA4", true, false}, // same size, another text
        {"20200101-000002.txt", "Hello \xFF\xFF\xFF", true, false}, // same size, not UTF-8
        {"20200101-000003.txt", "\xEF\xBB\xBFHello \xE2\x9D\xA4", false, false}, // a leading U+FEFF: another text
        {"20200101-000004.txt", "Hello", false, false},
        {"20200101-000005.txt", "Hello \xE2\x9D\xA4 and more", false, false},
        {"20200101-000006.txt", "", false, false},
    };
    for (const File& f : files_)
        writeAged(QString::fromLatin1(f.name), f.bytes, 10);
    files->reads = 0;
    store().save(QStringLiteral(u"Hello \u2764"), "20240101-120000");
    // Each file of the text's size once, and the copy again before it goes.
    int expected = 1;
    for (const File& f : files_) {
        SCOPED_TRACE(f.name);
        expected += f.read;
        EXPECT_EQ(QFile::exists(doc(QString::fromLatin1(f.name))), !f.removed);
    }
    EXPECT_EQ(files->reads, expected);
    EXPECT_EQ(fileBytes(doc("20240101-120000.txt")), QByteArray("Hello \xE2\x9D\xA4"));
}
