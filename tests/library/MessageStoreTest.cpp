#include "LibraryTestSupport.h"
#include "support/FaultyFileManager.h"

#include "library/MessageStore.h"

#include <gtest/gtest.h>

using lumino::MessageStore;

namespace {

class MessageStoreTest : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(p.documents()); }
    QString doc(const QString& name) const { return p.documents() + u'/' + name; }

    TestPlatform p;
};

} // namespace

TEST(MessageStoreTrim, RemovesSpaceSeparatorsAndTabsOnlyAtTheEnds)
{
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {u"  Hi  "_qs, u"Hi"_qs},
        {u"\u00A0Hi\u00A0"_qs, u"Hi"_qs},           // no-break space
        {u"\tHi\t"_qs, u"Hi"_qs},                   // tab
        {u"\u3000\u2003Hi\u202F"_qs, u"Hi"_qs},     // other Zs
        {u"\nHi\n"_qs, u"\nHi\n"_qs},               // line feeds stay
        {u" \r\nHi \n "_qs, u"\r\nHi \n"_qs},       // ... and keep the blanks inside them
        {u"a  b"_qs, u"a  b"_qs},                   // inner blanks stay
        {u" \t \u00A0"_qs, QString()},              // only blanks
        {QString(), QString()},
        {u"\u200BHi"_qs, u"\u200BHi"_qs},           // a zero-width space is not Zs
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageStore::trimmed(c.in), c.out) << c.in.toStdString();
}

TEST_F(MessageStoreTest, SavesTrimmedTextAsUtf8WithoutBomOrNewline)
{
    MessageStore store(*p.files, p.log);
    EXPECT_EQ(store.save(u"  Hello \U0001F603\t"_qs, "20240102-030405"), "20240102-030405.txt");
    EXPECT_EQ(fileBytes(doc("20240102-030405.txt")), QByteArray("Hello \xF0\x9F\x98\x83"));
}

TEST_F(MessageStoreTest, SavingRemovesExactCopiesOnly)
{
    writeFile(doc("20200101-000000.txt"), "Hi");
    writeFile(doc("20200101-000001.txt"), "  Hi  ");     // still has its spaces: not a copy
    writeFile(doc("20200101-000002.txt"), "hi");         // case differs
    writeFile(doc("20200101-000003.txt"), "H\xFF" "i");   // not UTF-8: never a copy
    writeFile(doc("20200101-000004.md"), "Hi");          // not a message file
    MessageStore store(*p.files, p.log);
    store.save(u"  Hi  "_qs, "20240101-120000");
    EXPECT_EQ(documentNames(p), (QStringList{"20200101-000001.txt", "20200101-000002.txt", "20200101-000003.txt",
                                             "20200101-000004.md", "20240101-120000.txt"}));
    EXPECT_EQ(fileBytes(doc("20240101-120000.txt")), "Hi");
}

TEST_F(MessageStoreTest, BlankTextWritesAnEmptyFileAndRemovesEarlierEmptyFiles)
{
    writeFile(doc("20200101-000000.txt"), "");
    writeFile(doc("20200101-000001.txt"), " ");
    MessageStore store(*p.files, p.log);
    store.save(u" \t "_qs, "20240101-120000");
    EXPECT_EQ(documentNames(p), (QStringList{"20200101-000001.txt", "20240101-120000.txt"}));
    EXPECT_EQ(fileBytes(doc("20240101-120000.txt")), "");
}

// A second save in the same second must not replace the first one's file.
TEST_F(MessageStoreTest, SavesWithinOneSecondKeepEveryMessageInOrder)
{
    MessageStore store(*p.files, p.log);
    EXPECT_EQ(store.save("first", "20240101-120000"), "20240101-120000.txt");
    EXPECT_EQ(store.save("second", "20240101-120000"), "20240101-120000_002.txt");
    EXPECT_EQ(store.save("third", "20240101-120000"), "20240101-120000_003.txt");
    EXPECT_EQ(store.save("next second", "20240101-120001"), "20240101-120001.txt");
    // The listing's ascending order is the order of the saves.
    EXPECT_EQ(store.list(), (QStringList{"20240101-120000.txt", "20240101-120000_002.txt", "20240101-120000_003.txt",
                                         "20240101-120001.txt"}));
    EXPECT_EQ(store.read("20240101-120000.txt"), QString("first"));
    EXPECT_EQ(store.read("20240101-120000_002.txt"), QString("second"));
    // The same text again in that second still leaves exactly one copy.
    store.save("first", "20240101-120000");
    EXPECT_EQ(store.list(), (QStringList{"20240101-120000_002.txt", "20240101-120000_003.txt",
                                         "20240101-120000_004.txt", "20240101-120001.txt"}));
    EXPECT_EQ(store.read("20240101-120000_004.txt"), QString("first"));
}

TEST_F(MessageStoreTest, AFullDiskLosesNoSavedMessage)
{
    FaultyFileManager& files = installFaultyFileManager(p);
    writeFile(doc("20200101-000000.txt"), "Hello");
    files.failWrites = true;
    MessageStore store(files, p.log);
    EXPECT_EQ(store.save("Hello", "20240101-120000"), QString());
    EXPECT_EQ(documentNames(p), QStringList{"20200101-000000.txt"});
    EXPECT_EQ(fileBytes(doc("20200101-000000.txt")), "Hello");
    EXPECT_TRUE(p.log.contains("could not save the message"));
}

TEST_F(MessageStoreTest, ListsTxtEntriesOnlyInAscendingOrder)
{
    for (const char* name : {"b.txt", "a.txt", "img.data", "notes.TXT", "notes.txt.bak", ".txt", "z.txt"})
        writeFile(doc(name), "x");
    QDir(p.documents()).mkdir("folder.txt");
    MessageStore store(*p.files, p.log);
    // A folder that happens to end in .txt is no message.
    EXPECT_EQ(store.list(), (QStringList{"a.txt", "b.txt", "z.txt"}));
    EXPECT_EQ(store.read("folder.txt"), std::nullopt);
}

TEST_F(MessageStoreTest, ReadsEmptyHugeAndBrokenFiles)
{
    writeFile(doc("empty.txt"), "");
    const QByteArray huge(1024 * 1024, 'a');
    writeFile(doc("huge.txt"), huge);
    writeFile(doc("latin1.txt"), "caf\xE9");
    writeFile(doc("truncated.txt"), "\xF0\x9F\x98");
    writeFile(doc("bom.txt"), "\xEF\xBB\xBFHi");
    MessageStore store(*p.files, p.log);
    // A text that starts with U+FEFF reads back as itself.
    store.save(u"\uFEFFzero width"_qs, "20240101-120000");
    EXPECT_EQ(store.read("20240101-120000.txt"), QString(u"\uFEFFzero width"_qs));
    EXPECT_EQ(store.read("empty.txt"), QString(""));
    // A file longer than any message reads as its beginning, a message long.
    EXPECT_EQ(store.read("huge.txt"), QString(4000, u'a'));
    EXPECT_EQ(store.read("latin1.txt"), std::nullopt);
    EXPECT_EQ(store.read("truncated.txt"), std::nullopt);
    // A byte order mark is read as the character it encodes, so it is not
    // the same text as the one without it.
    EXPECT_EQ(store.read("bom.txt"), QString(u"\uFEFFHi"_qs));
    EXPECT_EQ(store.read("missing.txt"), std::nullopt);
}

// A file longer than a message is read no further than a message can be: its
// text is its first 4,000 code units, never half a character, and the log
// says so once. Its beginning is never taken for a copy of a new message.
TEST_F(MessageStoreTest, AFileLongerThanAMessageReadsAsItsBeginning)
{
    const QByteArray euro = QString(u"\u20AC"_qs).toUtf8();      // 3 bytes
    const QByteArray smile = QString::fromUtf8("\xF0\x9F\x98\x80").toUtf8(); // 4 bytes, 2 code units
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    const QList<Case> cases = {
        {"a.txt", euro.repeated(4000) + "x", QString(u"\u20AC"_qs).repeated(4000)},
        {"b.txt", smile.repeated(3001), QString::fromUtf8(smile).repeated(2000)},
        // The bound falls inside the last character, and 4,000 code units
        // inside a surrogate pair.
        {"c.txt", "a" + smile.repeated(3000), "a" + QString::fromUtf8(smile).repeated(1999)},
        {"d.txt", QByteArray(3999, 'a') + smile + QByteArray(9000, 'b'), QString(3999, u'a')},
        // Exactly a message long: read whole, and not cut.
        {"e.txt", euro.repeated(4000), QString(u"\u20AC"_qs).repeated(4000)},
    };
    for (const Case& c : cases)
        writeFile(doc(c.name), c.bytes);
    lumino::MessageTextCache cache;
    MessageStore store(*p.files, p.log, &cache);
    for (int pass = 0; pass < 2; ++pass)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(store.read(c.name), c.text);
        }
    for (const Case& c : cases) {
        const qsizetype logged = p.log.lines.filter(QStringLiteral("the message file %1 is longer than a message").arg(c.name)).size();
        EXPECT_EQ(logged, QByteArray(c.name) == "e.txt" ? 0 : 1) << c.name;
    }
    // Saving a's beginning removes no file that holds more than it.
    ASSERT_FALSE(store.save(QString(u"\u20AC"_qs).repeated(4000), "20240101-120000").isEmpty());
    EXPECT_TRUE(QFile::exists(doc("a.txt")));
    EXPECT_FALSE(QFile::exists(doc("e.txt"))); // a true copy goes
}

TEST_F(MessageStoreTest, AFolderThatCannotBeListedGivesNoMessages)
{
    FaultyFileManager& files = installFaultyFileManager(p);
    writeFile(doc("a.txt"), "x");
    files.failListing = true;
    EXPECT_TRUE(MessageStore(files, p.log).list().isEmpty());
}

TEST_F(MessageStoreTest, MissingFolderSavesNothingAndKeepsRunning)
{
    QDir(p.documents()).removeRecursively();
    MessageStore store(*p.files, p.log);
    EXPECT_TRUE(store.list().isEmpty());
    EXPECT_EQ(store.save("Hi", "20240101-120000"), QString());
}
