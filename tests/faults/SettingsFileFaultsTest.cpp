// A settings file that is not what the app wrote: each case goes through a
// real start-up of the main screen on a data folder that already holds saved
// messages.

#include "FaultTestSupport.h"

#include "library/MessageStore.h"
#include "platform/SettingsStore.h"
#include "library/MessageLibrary.h"
#include "marquee/SignLine.h"

namespace {

QStringList sampleNames()
{
    QStringList names;
    for (const lumino::MessageStore::Sample& s : lumino::MessageStore::samples())
        names.append(QString::fromLatin1(s.name) + QStringLiteral(".txt"));
    return names;
}

} // namespace

// A file that is no settings file at all starts the app as on a first run;
// the file itself is kept beside the new one, byte for byte.
TEST(SettingsFileFaults, AnUnreadableFileStartsAFirstRunAndIsKept)
{
    const QByteArray good = laterRunSettings();
    const QPair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() / 2)},
        {"cut after the last value", good.left(good.lastIndexOf('}'))},
        {"not JSON", QByteArrayLiteral("textSpeed = 4\nvib = yes\n")},
        {"binary", QByteArrayLiteral("\xFF\xFE\x00{\x01\x02\x80")},
        {"a list", QByteArrayLiteral(R"(["AppOpenFirstTime", "1"])")},
        {"a bare string", QByteArrayLiteral(R"("AppOpenFirstTime")")},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        DataFolder data;
        writeEarlierMessages(data);
        DataFolder::write(data.settingsPath(), bytes);
        MainScreenHarness screen(QStringLiteral("iPhone"), QSizeF(896, 414), data.path());
        screen.start();
        lumino::ViewController* vc = screen.controller;

        // The log says what happened and where the old file went.
        EXPECT_TRUE(screen.platform.log.contains(QStringLiteral("is not a settings file")));
        EXPECT_TRUE(screen.platform.log.contains(QStringLiteral("starting as on a first run")));
        const QStringList aside = QDir(data.path()).entryList({QStringLiteral("settings.json.unreadable-*")});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(DataFolder::read(data.path() + u'/' + aside.first()), bytes);

        // A first run: the samples join the earlier messages, which are all still there.
        EXPECT_EQ(vc->TBDisplayed->text(), QStringLiteral(u"Hi \U0001F603"));
        for (const QString& sample : sampleNames())
            EXPECT_TRUE(vc->library().doclist().contains(sample)) << sample.toStdString();
        for (const QString& earlier : earlierMessages().keys())
            EXPECT_TRUE(vc->library().doclist().contains(earlier)) << earlier.toStdString();
        expectEarlierMessagesIntact(data);

        // The settings file is a good one again.
        platform::SettingsStore reread(data.settingsPath(), screen.platform.log);
        EXPECT_EQ(reread.stringForKey(QStringLiteral("AppOpenFirstTime")), QStringLiteral("1"));
        EXPECT_TRUE(reread.boolForKey(QStringLiteral("vib")));

        expectTheAppStillSaves(screen, QStringLiteral("After a broken settings file"));
    }
}

// A settings file that parses but holds values of forms the app never
// writes: each key reads as absent or converts, the controls keep to their
// ranges, and nothing is moved aside.
TEST(SettingsFileFaults, ValuesOfTheWrongTypesStartALaterRun)
{
    DataFolder data;
    writeEarlierMessages(data);
    const QByteArray bytes = QByteArrayLiteral(R"({
        "AppOpenFirstTime": 1,
        "TBDisplayed": ["Line one"],
        "TBDisplayed2": {"text": "Line two"},
        "textSpeed": "very fast",
        "textSpeed2": 1e300,
        "sliderColorText": -1e300,
        "sliderColorText2": "240 degrees",
        "matrix": null,
        "vib": "no",
        "loop11": [true],
        "ratedSaved11": "",
        "unknownKey": {"nested": [1, 2, {"deeper": null}]}
    })");
    DataFolder::write(data.settingsPath(), bytes);
    MainScreenHarness screen(QStringLiteral("iPhone"), QSizeF(896, 414), data.path());
    screen.start();
    lumino::ViewController* vc = screen.controller;

    // Not a first run (the key is there, as a number): no samples, the file stays.
    EXPECT_EQ(data.documentEntries(), earlierMessages().keys());
    EXPECT_TRUE(QDir(data.path()).entryList({QStringLiteral("settings.json.unreadable-*")}).isEmpty());
    for (const char* key : {"TBDisplayed", "TBDisplayed2", "matrix", "loop11", "unknownKey"})
        EXPECT_TRUE(screen.platform.log.contains(QStringLiteral("ignoring key %1").arg(key))) << key;

    EXPECT_EQ(vc->TBDisplayed->text(), QString());
    EXPECT_FALSE(vc->subScrollingLabel->hasText());
    EXPECT_FALSE(vc->subScrollingLabel2->hasText());
    EXPECT_EQ(vc->textSpeed->value(), 1.5f);
    EXPECT_EQ(vc->textSpeed2->value(), 6.0f);
    EXPECT_EQ(vc->line(lumino::Line::Two).speed(), 6.0f);
    EXPECT_EQ(vc->sliderColorText->value(), 0.0f);
    EXPECT_EQ(vc->sliderColorText2->value(), 240.0f);
    EXPECT_EQ(vc->matrix->selectedSegmentIndex(), 0);
    EXPECT_FALSE(vc->vibrate->isOn());
    EXPECT_FALSE(vc->loop->isOn());
    EXPECT_FALSE(vc->rateButton->isHidden());
    EXPECT_EQ(vc->library().doclist(), earlierMessages().keys());
    expectEarlierMessagesIntact(data);

    // What start-up wrote back is in the app's own forms.
    platform::SettingsStore reread(data.settingsPath(), screen.platform.log);
    EXPECT_EQ(reread.objectForKey(QStringLiteral("textSpeed2")), QVariant(6.0));
    EXPECT_EQ(reread.objectForKey(QStringLiteral("matrix")), QVariant(0.0));

    expectTheAppStillSaves(screen, QStringLiteral("After odd settings"));
}

namespace {

// `object` padded with spaces after its closing brace to `size` bytes.
QByteArray paddedTo(const QByteArray& object, qint64 size)
{
    return object + QByteArray(qsizetype(size - object.size()), ' ');
}

// A later run's settings whose line 1 holds `text`.
QByteArray settingsWithLine(const QByteArray& text)
{
    return QByteArrayLiteral(R"({"AppOpenFirstTime": "1", "vib": true, "TBDisplayed": ")") + text
        + QByteArrayLiteral(R"("})");
}

} // namespace

// A settings file far larger than any the app writes is read no further than
// its bound: it is kept aside as unreadable and the app starts as on a first
// run, at once. A large file within the bound is read.
TEST(SettingsFileFaults, AHugeFileIsKeptAsideUnread)
{
    constexpr qint64 bound = platform::SettingsStore::kMaximumFileSize;
    const QByteArray good = laterRunSettings();
    struct Case {
        const char* what;
        QByteArray bytes;
        bool keptAside;
    };
    const Case cases[] = {
        {"a 50 MB text", settingsWithLine(QByteArray(50 * 1024 * 1024, 'x')), true},
        {"one byte past the bound", paddedTo(good, bound + 1), true},
        {"exactly the bound", paddedTo(good, bound), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFolder data;
        writeEarlierMessages(data);
        DataFolder::write(data.settingsPath(), c.bytes);
        MainScreenHarness screen(QStringLiteral("iPhone"), QSizeF(896, 414), data.path());
        screen.start();
        lumino::ViewController* vc = screen.controller;
        const QStringList aside = QDir(data.path()).entryList({QStringLiteral("settings.json.unreadable-*")});
        if (c.keptAside) {
            EXPECT_TRUE(screen.platform.log.contains(
                QStringLiteral("larger than %1 bytes, far more than any settings file").arg(bound)));
            EXPECT_TRUE(screen.platform.log.contains(QStringLiteral("starting as on a first run")));
            ASSERT_EQ(aside.size(), 1);
            // Kept whole: nothing the user had is lost.
            EXPECT_EQ(QFileInfo(data.path() + u'/' + aside.first()).size(), c.bytes.size());
            EXPECT_EQ(vc->TBDisplayed->text(), QStringLiteral(u"Hi \U0001F603"));
        } else {
            EXPECT_TRUE(aside.isEmpty());
            EXPECT_EQ(vc->TBDisplayed->text(), QStringLiteral("Line one"));
            EXPECT_EQ(vc->textSpeed->value(), 4.0f);
        }
        expectEarlierMessagesIntact(data);
        expectTheAppStillSaves(screen, QStringLiteral("After a huge settings file"));
    }
}

// A text longer than a line takes reads as absent, as a value of the wrong
// type does, and the log names the key; the rest of the file is read.
TEST(SettingsFileFaults, ATextLongerThanALineReadsAsAbsent)
{
    constexpr qsizetype limit = platform::SettingsStore::kMaximumTextLength;
    struct Case {
        const char* what;
        QByteArray text;
        qsizetype shown; // code units that reach the line, 0: none
    };
    const QByteArray heart = QByteArrayLiteral("\xE2\x9D\xA4");        // one code unit
    const QByteArray balloon = QByteArrayLiteral("\xF0\x9F\x8E\x88"); // two code units
    const Case cases[] = {
        {"at the limit", QByteArray(limit, 'a'), limit},
        {"one past the limit", QByteArray(limit + 1, 'a'), 0},
        {"at the limit in one-unit characters", heart.repeated(limit), limit},
        {"past the limit in two-unit characters", balloon.repeated(limit / 2 + 1), 0},
        {"escaped characters past the limit", QByteArrayLiteral("\\u00e9").repeated(limit + 1), 0},
        {"half a megabyte", QByteArray(512 * 1024, 'b'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFolder data;
        writeEarlierMessages(data);
        DataFolder::write(data.settingsPath(), settingsWithLine(c.text));
        MainScreenHarness screen(QStringLiteral("iPhone"), QSizeF(896, 414), data.path());
        screen.start();
        lumino::ViewController* vc = screen.controller;
        // A later run all the same: no samples, nothing moved aside, the switch read.
        EXPECT_EQ(data.documentEntries(), earlierMessages().keys());
        EXPECT_TRUE(QDir(data.path()).entryList({QStringLiteral("settings.json.unreadable-*")}).isEmpty());
        EXPECT_TRUE(vc->vibrate->isOn());
        EXPECT_EQ(vc->TBDisplayed->text().size(), c.shown);
        EXPECT_EQ(vc->subScrollingLabel->text().size(), c.shown);
        EXPECT_EQ(screen.platform.log.contains(QStringLiteral("ignoring key TBDisplayed (a text of")), c.shown == 0);
        expectTheAppStillSaves(screen, QStringLiteral("After a long line"));
    }
}
