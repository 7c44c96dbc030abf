/*
 * Runs the settings store against real files in a temporary folder. Values are set on one store,
 * written by synchronize, and read back either through a second store on the same path or as raw
 * JSON, which shows what really reached the disk. Other tests put bytes on the disk first and then
 * open a store on them, to check conversions and the handling of damaged files. The last one makes
 * a write fail and checks that the earlier file survives.
 */
#include "support/RecordingServices.h"

#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"

using platform::SettingsStore;

namespace {

// A folder and log of its own for each test or case. Declare it before the stores that use it:
// they are destroyed first, while the log they were given still exists.
struct StoreFile {
    QTemporaryDir dir;
    RecordingLog log;
    QString path() const { return dir.filePath(QStringLiteral("settings.json")); }
    // Puts bytes in place without going through a store. A failed ASSERT here returns only from
    // this helper, so the calling test goes on.
    void write(const QByteArray& bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Reads the file without a store, so values held only in memory do not show. A missing file or
    // one that holds no JSON object gives an empty object.
    QJsonObject onDisk() const
    {
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
};

} // namespace

TEST(SettingsStore, EachValueFormSurvivesARestart)
{
    StoreFile file;
    {
        // The inner block ends the first store before the second opens, so the second can know the
        // values only from the file.
        SettingsStore store(file.path(), file.log);
        store.setFloat("f", 1.7f);
        store.setInteger("i", 2);
        store.setBool("b", true);
        store.setString("s", QStringLiteral("I ❤️ Lumino"));
        store.setDouble("d", 1797599257.685487);
        ASSERT_TRUE(store.synchronize());
    }
    SettingsStore again(file.path(), file.log);
    // Compared exactly: 1.7f has to come back from its JSON number as the very same float.
    EXPECT_EQ(again.floatForKey("f"), 1.7f);
    EXPECT_EQ(again.intForKey("i"), 2);
    EXPECT_TRUE(again.boolForKey("b"));
    EXPECT_EQ(again.stringForKey("s"), QStringLiteral("I ❤️ Lumino"));
    EXPECT_DOUBLE_EQ(again.doubleForKey("d"), 1797599257.685487);
    // On disk: numbers as numbers, booleans as booleans, strings as strings.
    const QJsonObject o = file.onDisk();
    EXPECT_TRUE(o.value("f").isDouble());
    EXPECT_TRUE(o.value("i").isDouble());
    EXPECT_TRUE(o.value("b").isBool());
    EXPECT_TRUE(o.value("s").isString());
}

TEST(SettingsStore, AbsentKeysReadAsNothingZeroOrNo)
{
    StoreFile file;
    // The file does not exist yet, which is the normal first run and not an error.
    SettingsStore store(file.path(), file.log);
    EXPECT_FALSE(store.objectForKey("x").isValid());
    EXPECT_FALSE(store.hasObjectForKey("x"));
    EXPECT_EQ(store.floatForKey("x"), 0.0f);
    EXPECT_EQ(store.integerForKey("x"), 0);
    EXPECT_FALSE(store.boolForKey("x"));
    EXPECT_EQ(store.stringForKey("x"), QString());
}

TEST(SettingsStore, NothingReachesTheDiskBeforeSynchronize)
{
    StoreFile file;
    SettingsStore store(file.path(), file.log);
    store.setBool("vib", true);
    // Setting a value changes memory only; not even an empty file may appear until synchronize is
    // called.
    EXPECT_FALSE(QFile::exists(file.path()));
    store.synchronize();
    EXPECT_TRUE(file.onDisk().value("vib").toBool());
}

// Values of another form convert the way number objects do.
TEST(SettingsStore, ValuesOfTheWrongFormConvertWithoutFailing)
{
    struct Case {
        const char* json;
        float asFloat;
        qint64 asInteger;
        bool asBool;
        const char* asString;
    };
    // Fractions are cut, not rounded, so 2.9 reads as 2 and the text "3.5" as 3. Text that is no
    // number reads as zero, yet "YES" is true while "fast" is false. Arrays, objects, null and a
    // number beyond a double's range read as zero and false.
    const Case cases[] = {
        {R"("3.5")", 3.5f, 3, true, "3.5"},
        {R"("fast")", 0.0f, 0, false, "fast"},
        {R"("YES")", 0.0f, 0, true, "YES"},
        {R"(true)", 1.0f, 1, true, ""},
        {R"(false)", 0.0f, 0, false, ""},
        {R"(2.9)", 2.9f, 2, true, ""},
        {R"([1, 2])", 0.0f, 0, false, ""},
        {R"({"a": 1})", 0.0f, 0, false, ""},
        {R"(null)", 0.0f, 0, false, ""},
        {R"(1e400)", 0.0f, 0, false, ""},
    };
    for (const Case& c : cases) {
        StoreFile file;
        file.write(QByteArray(R"({"k": )") + c.json + "}");
        SettingsStore store(file.path(), file.log);
        SCOPED_TRACE(c.json);
        EXPECT_FLOAT_EQ(store.floatForKey("k"), c.asFloat);
        EXPECT_EQ(store.integerForKey("k"), c.asInteger);
        EXPECT_EQ(store.boolForKey("k"), c.asBool);
        EXPECT_EQ(store.stringForKey("k"), QString::fromUtf8(c.asString));
    }
}

TEST(SettingsStore, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty)
{
    // Well-formed JSON is not enough: [1, 2, 3] parses, but settings need an object at the top, so
    // it is treated like the damaged files.
    const QByteArray broken[] = {"", "{\"vib\": tr", "not json at all", "[1, 2, 3]", "\xff\xfe{}"};
    for (const QByteArray& bytes : broken) {
        StoreFile file;
        file.write(bytes);
        SettingsStore store(file.path(), file.log);
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_FALSE(store.hasObjectForKey("vib"));
        EXPECT_TRUE(file.log.contains(QStringLiteral("starting as on a first run")));
        const QStringList aside = QDir(file.dir.path()).entryList({QStringLiteral("settings.json.unreadable-*")});
        // Opening the store is enough to set the bad file aside, once, before anything is written.
        // The name is matched by a pattern because its ending varies.
        ASSERT_EQ(aside.size(), 1);
        QFile kept(file.dir.filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The copy must hold the original bytes unchanged, so that the user's settings could still
        // be recovered by hand.
        EXPECT_EQ(kept.readAll(), bytes);
        // The next write makes a good file again.
        store.setBool("vib", true);
        EXPECT_TRUE(store.synchronize());
        EXPECT_TRUE(SettingsStore(file.path(), file.log).boolForKey("vib"));
    }
}

// A write that runs out of room (here: the process's file size limit, which
// binds even the superuser) fails and leaves the previous file whole.
TEST(SettingsStore, AFailedWriteLeavesThePreviousFileAsItWas)
{
    StoreFile file;
    SettingsStore store(file.path(), file.log);
    store.setString("TBDisplayed", "kept");
    // Establishes the good file that the failed write below must not touch.
    ASSERT_TRUE(store.synchronize());
    // The longest text a setting writes, two bytes a character: past the limit.
    store.setString("TBDisplayed", QString(SettingsStore::kMaximumTextLength, u'\u00e9'));
    bool wrote = true;
    {
        // The limit lasts only for this block, so it covers the write and nothing the checks do
        // afterwards.
        FileSizeLimit limit(4096);
        wrote = store.synchronize();
    }
    EXPECT_FALSE(wrote);
    // Read from the file and not from the store, which has since been given the long text.
    EXPECT_EQ(file.onDisk().value("TBDisplayed").toString(), QStringLiteral("kept"));
    EXPECT_TRUE(file.log.contains(QStringLiteral("cannot write")));
    // Nothing is left behind but the settings file itself.
    EXPECT_EQ(QDir(file.dir.path()).entryList(QDir::Files), QStringList{"settings.json"});
}
