/*
 * Runs the main screen's start-up on a simulated platform and checks what it leaves in the
 * controls, the settings store and the documents folder. A case that needs a later run stores
 * AppOpenFirstTime before start(); without that key start-up takes the first-run path and writes
 * the samples. Stored values are mostly read back through reopenSettings(), so they must have been
 * written out and not just held by the live store. load() alone leaves the description's frames,
 * and start-up's own rules show after viewDidLoad() or start(). Each test builds its own harness,
 * so the order of the tests does not matter.
 */
#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "platform/SettingsStore.h"
#include "library/MessageLibrary.h"
#include "marquee/SignLine.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened yields "<missing>" and not empty bytes, so it cannot be mistaken
// for an empty file and the failure message says what happened.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Sorted by name, so the result can be compared with a sorted list. A folder that does not exist
// gives an empty list, not an error.
QStringList names(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// The settings file as a later run finds it.
void storeSettings(TestPlatform& p, const QVariantHash& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        p.settings->setObject(it.key(), it.value());
    // Written out before start(). This counts as a synchronise of its own, so a test that counts
    // them takes its baseline after calling this helper.
    p.settings->synchronize();
}

} // namespace

// The store and the documents folder start empty here, so every value below is a default that
// start-up chose itself.
TEST(Startup, FirstRunWritesTheSamplesAndTheFirstRunKeys)
{
    MainScreenHarness screen;
    screen.start();
    auto* vc = screen.controller;
    const QString docs = screen.platform.documents();

    // Raw UTF-8 bytes, so that an invisible variation selector (EF B8 8F) counts: the Lumino
    // sample has none after its heart, while the Dogecoin sample and line two's stored text do.
    const QList<QPair<QString, QByteArray>> samples{
        {"20131123-210400.txt", "I \xE2\x9D\xA4 Lumino"},
        {"20131123-210200.txt", "\xF0\x9F\x8E\x88 Happy Birthday \xF0\x9F\x8E\x82"},
        {"20131123-210100.txt", "Don't Disturb \xF0\x9F\x91\xB9"},
        {"20131123-210500.txt", "Hello \xF0\x9F\x98\x83"},
        {"20131123-210000.txt", "\xE2\x9A\xBE\xEF\xB8\x8F Let's Go Yankees \xE2\x98\x9D\xEF\xB8\x8F"},
        {"20131123-200000.txt", "May I Kiss You? \xF0\x9F\x92\x8B"},
        {"20131122-200000.txt", "Merry Christmas \xF0\x9F\x8E\x84"},
        {"20131122-210300.txt", "I \xE2\x9D\xA4\xEF\xB8\x8F Dogecoin \xF0\x9F\x8C\x92\xF0\x9F\x9A\x80"},
    };
    QStringList expectedNames;
    for (const auto& [name, bytes] : samples) {
        expectedNames.append(name);
        EXPECT_EQ(bytesOf(docs + u'/' + name), bytes) << name.toStdString();
    }
    // The table above is not in name order: it begins with 20131123-210400.txt, but
    // 20131122-200000.txt sorts first. Both lists compared below are expected in name order.
    expectedNames.sort();
    // Exactly the eight samples: no timestamped file for the start-up's own text.
    EXPECT_EQ(names(docs), expectedNames);
    EXPECT_EQ(vc->library().doclist(), expectedNames);
    // Listed before the samples existed, then again on appearing.
    EXPECT_TRUE(screen.platform.log.contains("the fileList is 0"));
    EXPECT_TRUE(screen.platform.log.contains("the fileList is 8"));

    auto stored = screen.platform.reopenSettings();
    // The flag is the string "1", not a boolean or a number. The QVariant comparison holds the
    // stored type to that.
    EXPECT_EQ(stored->objectForKey("AppOpenFirstTime"), QVariant(QString("1")));
    EXPECT_EQ(stored->stringForKey("TBDisplayed"), QStringLiteral(u"Hi \U0001F603"));
    EXPECT_EQ(stored->stringForKey("TBDisplayed2"), QStringLiteral(u"I \u2764\uFE0F Lumino"));
    EXPECT_EQ(stored->floatForKey("textSpeed"), 2.0f);
    EXPECT_EQ(stored->floatForKey("textSpeed2"), 3.0f);
    EXPECT_EQ(stored->objectForKey("vib"), QVariant(true));
    EXPECT_EQ(stored->objectForKey("loop11"), QVariant(true));
    EXPECT_EQ(stored->intForKey("matrix"), 0);
    // Start-up shows colours without storing them. The keys appear when the screen disappears, or
    // when line two's preview ends a pass, and neither has happened yet.
    EXPECT_FALSE(stored->hasObjectForKey("sliderColorText"));
    EXPECT_FALSE(stored->hasObjectForKey("sliderColorText2"));

    // The resting state.
    EXPECT_FALSE(vc->firstrun);
    // Line one is selected at first, which is why only its sliders show and its button carries the
    // filled triangle below.
    EXPECT_TRUE(vc->l1);
    EXPECT_FALSE(vc->l2);
    EXPECT_EQ(vc->TBDisplayed->text(), QStringLiteral(u"Hi \U0001F603"));
    // With no stored colour the sliders stand at 325 and 235, different for the two lines.
    EXPECT_EQ(vc->sliderColorText->value(), 325.0f);
    EXPECT_EQ(vc->sliderColorText2->value(), 235.0f);
    EXPECT_EQ(vc->line(lumino::Line::One).speed(), 2.0f);
    EXPECT_EQ(vc->line(lumino::Line::Two).speed(), 3.0f);
    // The slider's value is a hue in degrees divided by 359, at full saturation and brightness:
    // 325 / 359 is about 0.905.
    EXPECT_EQ(vc->subScrollingLabel->textColor(), QColor::fromHsvF(325.0f / 359.0f, 1, 1, 1));
    EXPECT_EQ(vc->subScrollingLabel2->textColor(), QColor::fromHsvF(235.0f / 359.0f, 1, 1, 1));
    EXPECT_TRUE(vc->vibrate->isOn());
    EXPECT_TRUE(vc->loop->isOn());
    EXPECT_EQ(vc->matrix->selectedSegmentIndex(), 0);
    // Segment 0 shows neither grid overlay. ALaterRunRestoresWhatTheStoreHolds covers segment 2,
    // which shows mininet alone.
    EXPECT_TRUE(vc->mininet->isHidden());
    EXPECT_TRUE(vc->miniroundnet->isHidden());
    EXPECT_FALSE(vc->sliderColorText->isHidden());
    EXPECT_TRUE(vc->sliderColorText2->isHidden());
    EXPECT_TRUE(vc->textSpeed2->isHidden());
    // U+FE0E asks for the plain text form of the triangle, which could otherwise be drawn as an
    // emoji.
    EXPECT_EQ(vc->l1Button->title(), QStringLiteral(u"\u25B6\uFE0E"));
    EXPECT_EQ(vc->l2Button->title(), QStringLiteral(u"\u25B7"));
    // The casts give the list one element type. These views are kept invisible through their
    // alpha, so a check of isHidden() would not see it.
    for (platform::View* emoji : {(platform::View*)vc->emoButton, (platform::View*)vc->emoone,
                                  (platform::View*)vc->emotwo, (platform::View*)vc->emothree})
        EXPECT_EQ(emoji->alpha(), 0.0);
    EXPECT_TRUE(vc->touchButton_->isHidden());
    EXPECT_TRUE(screen.platform.application.isIdleTimerDisabled());
    const qsizetype device = screen.platform.log.lines.indexOf(QStringLiteral("Current device iPhone"));
    // indexOf() gives -1 when the line is absent, and at(-1) is out of range, so the test has to
    // stop here. Lines and categories share their indices.
    ASSERT_GE(device, 0);
    EXPECT_EQ(screen.platform.log.categories.at(device), QStringLiteral("lumino.mainscreen"));
    EXPECT_EQ(vc->TBDisplayed->placeholder(), QString("Type text here..."));
    EXPECT_EQ(vc->TBDisplayed->layer()->cornerRadius(), 8.0);
    EXPECT_EQ(vc->TBDisplayed->layer()->borderColor(), lumino::accentBlue());
    // Start-up makes no sound.
    EXPECT_EQ(screen.platform.sound.plays, 0);
    EXPECT_TRUE(screen.platform.sound.systemSounds.isEmpty());
}

// Stored values win over the first-run defaults, and the speeds are brought into the range 1.5 to
// 6 on the way in: 9.5 becomes 6 and 0.25 becomes 1.5.
TEST(Startup, ALaterRunRestoresWhatTheStoreHolds)
{
    MainScreenHarness screen;
    storeSettings(screen.platform, {{"AppOpenFirstTime", QString("1")},
                                    {"sliderColorText", 10.0},
                                    {"sliderColorText2", 300.0},
                                    {"textSpeed", 9.5},   // above the range
                                    {"textSpeed2", 0.25}, // below it
                                    {"matrix", 2},
                                    {"TBDisplayed", QString("one")},
                                    {"TBDisplayed2", QString("two")},
                                    {"vib", false},
                                    {"loop11", true}});
    // Read after storeSettings(), whose own synchronise must not count towards start-up's.
    const int syncsBefore = screen.platform.settings->synchronizeCount();
    screen.start();
    auto* vc = screen.controller;
    EXPECT_EQ(vc->sliderColorText->value(), 10.0f);
    EXPECT_EQ(vc->sliderColorText2->value(), 300.0f);
    EXPECT_EQ(vc->textSpeed->value(), 6.0f);
    EXPECT_EQ(vc->textSpeed2->value(), 1.5f);
    // The line has to take the clamped value too, not the raw 9.5 that was stored.
    EXPECT_EQ(vc->line(lumino::Line::One).speed(), 6.0f);
    EXPECT_EQ(vc->line(lumino::Line::Two).speed(), 1.5f);
    EXPECT_EQ(vc->matrix->selectedSegmentIndex(), 2);
    EXPECT_FALSE(vc->mininet->isHidden());
    EXPECT_TRUE(vc->miniroundnet->isHidden());
    EXPECT_EQ(vc->TBDisplayed->text(), QString("one"));
    EXPECT_EQ(vc->subScrollingLabel->text(), QString("one"));
    EXPECT_EQ(vc->subScrollingLabel2->text(), QString("two"));
    EXPECT_FALSE(vc->vibrate->isOn());
    EXPECT_TRUE(vc->loop->isOn());
    // The loop switch is restored with animation.
    EXPECT_TRUE(vc->loop->lastChangeAnimated());
    // No samples on a later run.
    EXPECT_TRUE(names(screen.platform.documents()).isEmpty());
    // Start-up stores the clamped speeds and the grid, each synchronised; nothing else.
    auto stored = screen.platform.reopenSettings();
    EXPECT_EQ(stored->floatForKey("textSpeed"), 6.0f);
    EXPECT_EQ(stored->floatForKey("textSpeed2"), 1.5f);
    EXPECT_EQ(stored->intForKey("matrix"), 2);
    // A stored false must survive: start-up may not treat it as absent and put the default true in
    // its place.
    EXPECT_EQ(stored->objectForKey("vib"), QVariant(false));
    // Three: one for each of the two speeds and one for the grid. A further store at start-up, or
    // several merged into one, changes this number.
    EXPECT_EQ(screen.platform.settings->synchronizeCount() - syncsBefore, 3);
}

// Settings of the wrong type must neither stop start-up nor bring back the first-run defaults.
// Numbers are read from the front of a string, while a number or a boolean is not accepted as
// text.
TEST(Startup, WrongTypedSettingsStartCleanly)
{
    MainScreenHarness screen;
    storeSettings(screen.platform, {{"AppOpenFirstTime", QString("1")},
                                    {"textSpeed", QString("fast")},
                                    {"textSpeed2", QString("4.5 points")},
                                    {"sliderColorText", QString("red")},
                                    {"matrix", QString("grid")},
                                    {"TBDisplayed", 42},
                                    {"TBDisplayed2", true},
                                    {"vib", QString("yes")},
                                    {"ratedSaved11", QString("no")}});
    screen.start();
    auto* vc = screen.controller;
    // "fast" holds no number and ends at the bottom of the range, 1.5. "4.5 points" gives its
    // leading 4.5, which is in range and stays.
    EXPECT_EQ(vc->textSpeed->value(), 1.5f);
    EXPECT_EQ(vc->textSpeed2->value(), 4.5f);
    // The key exists, so the default 325 is not used. "red" reads as 0, which the colour slider
    // accepts.
    EXPECT_EQ(vc->sliderColorText->value(), 0.0f);
    EXPECT_EQ(vc->matrix->selectedSegmentIndex(), 0);
    // 42 is not turned into "42"; the field stays empty and so does the preview.
    EXPECT_EQ(vc->TBDisplayed->text(), QString());
    EXPECT_FALSE(vc->subScrollingLabel->hasText());
    EXPECT_FALSE(vc->subScrollingLabel2->hasText());
    EXPECT_FALSE(vc->rateButton->isHidden());
}

// At start-up and after every relayout to new bounds. The window's own test
// of the rule is WindowLayout.StartUpsFrameRulesHoldAtEverySize.
TEST(Startup, TheTableIs290PointsWideUnlessTheScreenIsElongated)
{
    struct Case {
        const char* model;
        QSizeF bounds;
        double tableWidth;
    };
    // Except on an iPad, the deciding value is width / height, and 2 itself counts as elongated:
    // 828 / 414 is 2 and keeps 322, while 827 / 414 is about 1.998 and gives 290. On an iPad even
    // 1000 / 400, which is 2.5, gives 290.
    const Case cases[] = {
        {"iPhone", {896, 414}, 322},      // 2.16: keeps the description's frame
        {"iPhone", {828, 414}, 322},      // exactly 2
        {"iPhone", {827, 414}, 290},
        {"iPhone", {1000, 500}, 322},
        {"iPhone", {1400, 800}, 290},
        {"iPod touch", {828, 414}, 322},
        {"iPod touch", {827, 414}, 290},
        {"iPod touch", {1136, 640}, 290},
        {"iPad", {896, 414}, 290},        // an iPad always narrows it
        {"iPad", {1000, 400}, 290},
        {"iPad", {1024, 768}, 290},
        {"iPad", {1400, 800}, 290},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(int(c.bounds.width())) + "x"
                     + std::to_string(int(c.bounds.height())));
        // Only the width depends on the rule; the height follows the screen.
        const QRectF expected(0, 0, c.tableWidth, c.bounds.height());
        {
            // The first route has the bounds in place before loading. load() and viewDidLoad() are
            // called apart so that the frame can be seen before and after start-up narrows it.
            MainScreenHarness screen(QString::fromLatin1(c.model), c.bounds);
            screen.load();
            EXPECT_EQ(screen.controller->tableView->frame(), QRectF(0, 0, 322, c.bounds.height()))
                << "the description's frame";
            screen.controller->viewDidLoad();
            EXPECT_EQ(screen.controller->tableView->frame(), expected) << "at start-up";
        }
        {
            // The second route starts on the default screen and changes size afterwards, so the
            // frame set at start-up has to be worked out again, in either direction.
            MainScreenHarness screen(QString::fromLatin1(c.model));
            screen.start();
            // The device gets the new bounds before the relayout, so the device and the layout
            // agree on the size when the rule is applied.
            screen.platform.device->setScreenBounds(c.bounds);
            screen.ui.relayout(c.bounds);
            EXPECT_EQ(screen.controller->tableView->frame(), expected) << "after a relayout";
        }
    }
}

TEST(Startup, TheVibrateCaptionReadsBeepOnModelsThatBeep)
{
    using platform::DeviceKind;
    // The bindings in the loop follow the order of these members, so a new member must be added to
    // both.
    const struct {
        const char* model;
        const char* caption;
        DeviceKind kind;
    } cases[] = {{"iPhone", "Vibrate", DeviceKind::Phone},
                 {"iPod touch", "Beep", DeviceKind::PodTouch},
                 {"iPad", "Beep", DeviceKind::Pad}};
    for (const auto& [model, caption, kind] : cases) {
        MainScreenHarness screen(model);
        screen.start();
        EXPECT_EQ(screen.controller->vibratelabel->text(), QString(caption)) << model;
        EXPECT_EQ(screen.controller->deviceName, QString(model));
        EXPECT_EQ(screen.controller->deviceKind, kind) << model;
    }
}

// With the info button's centre at (x, y), the share button's centre is (x, y - 60) and its
// 40-point frame starts at (x - 20, y - 80), the same frame MainScreenRelayout expects.
TEST(Startup, TheShareButtonSits60PointsAboveTheInfoButton)
{
    MainScreenHarness screen;
    screen.start();
    auto* vc = screen.controller;
    // This button is made at start-up, not by the description, so it is null after load() alone.
    // The assertion stops the test before the pointer is used.
    ASSERT_NE(vc->buttonSMS, nullptr);
    EXPECT_EQ(vc->buttonSMS->center(), vc->infoButton->center() - QPointF(0, 60));
    EXPECT_EQ(vc->buttonSMS->frame().size(), QSizeF(40, 40));
    EXPECT_TRUE(vc->buttonSMS->image().endsWith("share50.png"));
    // The two centres can be compared only because both buttons have the same superview and so
    // share one coordinate system.
    EXPECT_EQ(vc->buttonSMS->superview(), vc->view);
    EXPECT_EQ(vc->infoButton->superview(), vc->view);
}

TEST(Startup, DisappearingStoresTheColoursAndAppearingRelists)
{
    MainScreenHarness screen;
    screen.start();
    auto* vc = screen.controller;
    vc->sliderColorText->userSetValue(100);
    // Line two has to be selected before its slider is touched, because a hidden slider takes no
    // touch.
    vc->l2Pressed(vc->l2Button);
    vc->sliderColorText2->userSetValue(200);
    // Moving a slider does not store its colour, so what is found below comes from the
    // disappearing calls.
    EXPECT_FALSE(screen.platform.reopenSettings()->hasObjectForKey("sliderColorText"));
    // Covers both callbacks: viewWillDisappear first, then viewDidDisappear. Line one's key is
    // removed before each, so the second cannot pass on the value that the first one stored.
    for (bool did : {false, true}) {
        screen.platform.settings->removeObjectForKey("sliderColorText");
        did ? vc->viewDidDisappear(true) : vc->viewWillDisappear(true);
        auto stored = screen.platform.reopenSettings();
        EXPECT_EQ(stored->floatForKey("sliderColorText"), 100.0f);
        EXPECT_EQ(stored->floatForKey("sliderColorText2"), 200.0f);
    }
    // The name lies far ahead of the samples' and sorts last, so last() finds it if the folder was
    // listed again.
    QFile extra(screen.platform.documents() + "/20300101-000000.txt");
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();
    vc->viewWillAppear(true);
    EXPECT_EQ(vc->library().doclist().last(), QString("20300101-000000.txt"));
}

TEST(Startup, AMissingDocumentsFolderIsCreatedAndABlockedOneIsSurvived)
{
    {
        MainScreenHarness screen;
        // Marks this as a later run, so the folder has to appear without any samples being written
        // into it.
        screen.platform.settings->setString("AppOpenFirstTime", "1");
        screen.start();
        EXPECT_TRUE(QDir(screen.platform.documents()).exists());
    }
    {
        // A file where the folder belongs: nothing can be listed or saved,
        // and the app runs on.
        MainScreenHarness screen;
        QFile blocker(screen.platform.documents());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        screen.start();
        EXPECT_TRUE(screen.controller->library().doclist().isEmpty());
        // The first-run flag is stored even though no sample could be written, so the next start
        // counts as a later run.
        EXPECT_EQ(screen.platform.reopenSettings()->stringForKey("AppOpenFirstTime"), QString("1"));
        EXPECT_EQ(screen.controller->TBDisplayed->text(), QStringLiteral(u"Hi \U0001F603"));
    }
}
