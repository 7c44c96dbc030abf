/*
 * Drives the main screen's message editor through a test harness and checks the text field, both
 * sign lines, the settings and the saved message files. The fixture stores its settings, starts
 * the screen and leaves line one selected; tests then type, press buttons or move controls and
 * read back views, stored keys and the documents folder. Typed text lives only in the field until
 * Done copies it to the selected line, its key and a file. Time comes from the harness's clock,
 * which the tests move themselves, so file names and scrolling are predictable.
 */
#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "platform/SettingsStore.h"
#include "library/MessageLibrary.h"
#include "marquee/SignLine.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A main screen after a later run's start-up, on an empty documents folder.
class EditingTest : public ::testing::Test {
protected:
    // The keys must be stored before start(), because the start-up reads them: that is how the two
    // lines come to show "line one" and "line two". The controller is fetched only afterwards.
    explicit EditingTest(QString model = QStringLiteral("iPhone")) : screen(std::move(model))
    {
        screen.platform.settings->setString("AppOpenFirstTime", "1");
        screen.platform.settings->setString("TBDisplayed", "line one");
        screen.platform.settings->setString("TBDisplayed2", "line two");
        screen.start();
        vc = screen.controller;
    }
    QStringList files() const
    {
        // Sorted by name. Saved files are named by date and time, so this is also oldest first and
        // last() is the newest.
        return QDir(screen.platform.documents()).entryList(QDir::Files, QDir::Name);
    }
    QByteArray content(const QString& name) const
    {
        QFile f(screen.platform.documents() + u'/' + name);
        // The marker tells a file that cannot be opened from an empty one, which matters because
        // saving blank text gives a file with no content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Leaves the field in editing with the text unconfirmed; the caller decides whether Done,
    // Cancel or something else follows.
    void type(const QString& text)
    {
        vc->TBDisplayed->userBeginEditing();
        vc->TBDisplayed->userEditText(text);
    }

    MainScreenHarness screen;
    lumino::ViewController* vc = nullptr;
};

// Faded in while the field is edited and out at rest. A test that checks these should check
// restingViews() too, since the two groups must swap together.
QList<platform::View*> editingViews(lumino::ViewController* vc)
{
    return {vc->emoButton, vc->emoone, vc->emotwo, vc->emothree};
}

QList<platform::View*> restingViews(lumino::ViewController* vc)
{
    return {vc->l1Button, vc->l2Button, vc->logolabel, vc->logorlabel, vc->groupView,
            vc->displayButton_, vc->tableView, vc->infoButton, vc->buttonSMS};
}

} // namespace

TEST_F(EditingTest, EditingFadesTheEditingLayoutInAndDoneFadesItOut)
{
    type("x");
    EXPECT_TRUE(vc->TBDisplayed->isEditing());
    EXPECT_EQ(vc->TBDisplayed->autocapitalizationType(), 2);
    EXPECT_EQ(vc->TBDisplayed->returnKeyType(), 9);
    // Alpha is read without moving the clock, so it is the value the fade ends at; the fade's
    // length is checked separately through alphaDuration().
    for (platform::View* v : editingViews(vc)) {
        EXPECT_EQ(v->alpha(), 1.0) << v->objectName().toStdString();
        EXPECT_EQ(v->alphaDuration(), 0.4);
    }
    for (platform::View* v : restingViews(vc)) {
        EXPECT_EQ(v->alpha(), 0.0) << v->objectName().toStdString();
        EXPECT_EQ(v->alphaDuration(), 0.4);
    }
    vc->TBDisplayed->userPressReturn();
    EXPECT_FALSE(vc->TBDisplayed->isEditing());
    for (platform::View* v : editingViews(vc))
        EXPECT_EQ(v->alpha(), 0.0) << v->objectName().toStdString();
    for (platform::View* v : restingViews(vc))
        EXPECT_EQ(v->alpha(), 1.0) << v->objectName().toStdString();
}

TEST_F(EditingTest, DoneConfirmsTheSelectedLineOnly)
{
    struct Case {
        const char* what;
        QString typed;
        bool line2;
        QStringList filesAfter;
        QByteArray savedContent;
    };
    // Sets the clock to 07:08:09 local time so that the file names can be foretold. Each pass
    // below ends by adding one second: the empty case runs at :09 and saves nothing, the blank one
    // saves as 070810, the last as 070811.
    const double at = double(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)).toSecsSinceEpoch());
    screen.platform.clock().advanceClock(platform::Seconds(at - screen.platform.clock().now()));
    // An earlier copy of the text that Done saves again.
    QFile old(screen.platform.documents() + "/20200101-000000.txt");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("again");
    old.close();

    // The cases share one folder, so order matters and each list builds on the one before. Empty
    // text writes no file, while blank text is trimmed and saved as an empty one. " again " trims
    // to the content of the 2020 file, which disappears in favour of a copy under the new time.
    const Case cases[] = {
        {"empty", QString(), false, {"20200101-000000.txt"}, {}},
        {"blank", QStringLiteral("  \t "), true, {"20200101-000000.txt", "20240506-070810.txt"}, ""},
        {"already saved", QStringLiteral(" again "), false, {"20240506-070810.txt", "20240506-070811.txt"}, "again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The line is chosen before typing, because pressing a line button loads that line's
        // confirmed text into the field and would wipe what was typed.
        c.line2 ? vc->l2Pressed(vc->l2Button) : vc->l1Pressed(vc->l1Button);
        const QString otherBefore = c.line2 ? vc->subScrollingLabel->text() : vc->subScrollingLabel2->text();
        type(c.typed);
        EXPECT_TRUE(vc->textFieldShouldReturn(vc->TBDisplayed));
        EXPECT_EQ(files(), c.filesAfter);
        // The empty case wrote no file, so there is no new content to compare.
        if (!c.typed.isEmpty())
            EXPECT_EQ(content(c.filesAfter.last()), c.savedContent);
        // The line takes the text untrimmed, and so does its key.
        platform::Label* line = c.line2 ? vc->subScrollingLabel2 : vc->subScrollingLabel;
        EXPECT_EQ(line->text(), c.typed);
        EXPECT_EQ(screen.platform.reopenSettings()->stringForKey(c.line2 ? "TBDisplayed2" : "TBDisplayed"), c.typed);
        EXPECT_EQ(c.line2 ? vc->subScrollingLabel->text() : vc->subScrollingLabel2->text(), otherBefore);
        // After a save the list shows the folder as it now is.
        if (!c.typed.isEmpty())
            EXPECT_EQ(vc->library().doclist(), c.filesAfter);
        EXPECT_FALSE(vc->displayButton_->isHidden());
        // Names go down to the second, so the next save needs a later one to get a name of its
        // own.
        screen.platform.clock().advanceClock(1s);
    }
}

TEST_F(EditingTest, TypingWithoutDoneNeverReachesTheLine)
{
    type("unconfirmed");
    // A palette pick edits the field just as typing does, so it too must be lost when the line
    // changes.
    vc->emoone->userSelect(0);
    vc->l2Pressed(vc->l2Button);
    EXPECT_EQ(vc->TBDisplayed->text(), QString("line two"));
    EXPECT_EQ(vc->subScrollingLabel->text(), QString("line one"));
    EXPECT_EQ(screen.platform.reopenSettings()->stringForKey("TBDisplayed"), QString("line one"));
    EXPECT_TRUE(files().isEmpty());
    // Exactly one of the two flags is set. The buttons follow them: a filled triangle for the
    // selected line, with U+FE0E asking for its plain text form instead of an emoji, and a hollow
    // one for the other.
    EXPECT_TRUE(vc->l2);
    EXPECT_FALSE(vc->l1);
    EXPECT_EQ(vc->l1Button->title(), QStringLiteral(u"\u25B7"));
    EXPECT_EQ(vc->l2Button->title(), QStringLiteral(u"\u25B6\uFE0E"));
    EXPECT_TRUE(vc->sliderColorText->isHidden());
    EXPECT_FALSE(vc->sliderColorText2->isHidden());
    EXPECT_TRUE(vc->textSpeed->isHidden());
    EXPECT_FALSE(vc->textSpeed2->isHidden());
}

// Cancelling (Escape) drops the typing and leaves the editing layout, both
// while editing and after editing ended without Done (display mode ends it
// and leaves the emoji controls showing); nothing is saved or restarted.
TEST_F(EditingTest, CancelRestoresTheConfirmedTextAndTheRestingLayout)
{
    // Both passes run on the same screen, so the second also relies on the first having put "line
    // one" and the resting layout back.
    for (const bool stillEditing : {true, false}) {
        SCOPED_TRACE(stillEditing ? "while editing" : "after editing ended without Done");
        type("unconfirmed");
        if (!stillEditing)
            vc->TBDisplayed->endEditing(true);
        const QRectF previewStart = vc->subScrollingLabel->frame();
        screen.platform.clock().advanceBy(500ms);
        const QRectF previewBefore = vc->subScrollingLabel->frame();
        // Without movement here, the equal frames at the end would prove nothing about a restart.
        ASSERT_NE(previewBefore, previewStart) << "the preview scrolls meanwhile";
        vc->TBDisplayed->userCancelEditing();
        EXPECT_FALSE(vc->TBDisplayed->isEditing());
        EXPECT_EQ(vc->TBDisplayed->text(), QString("line one"));
        for (platform::View* v : editingViews(vc))
            EXPECT_EQ(v->alpha(), 0.0) << v->objectName().toStdString();
        for (platform::View* v : restingViews(vc))
            EXPECT_EQ(v->alpha(), 1.0) << v->objectName().toStdString();
        EXPECT_FALSE(vc->displayButton_->isHidden());
        EXPECT_TRUE(files().isEmpty());
        EXPECT_EQ(vc->subScrollingLabel->text(), QString("line one"));
        EXPECT_EQ(vc->subScrollingLabel->frame(), previewBefore) << "the preview is not restarted";
    }
}

TEST_F(EditingTest, ReturnInAnotherFieldOnlyDecidesTheDirection)
{
    // A field that is not TBDisplayed: Return is still answered with true, but nothing is saved,
    // and beginning to edit it does not fade the palettes in.
    platform::TextField other;
    EXPECT_TRUE(vc->textFieldShouldReturn(&other));
    vc->textFieldDidBeginEditing(&other);
    EXPECT_EQ(vc->emoone->alpha(), 0.0);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(EditingTest, PalettesAppendTheirEmojiAtTheEnd)
{
    // Expected code points in segment order, so the index is the segment. Those above 0xFFFF take
    // two UTF-16 units in a QString, hence fromUcs4 when comparing.
    const char32_t one[] = {0x1F603, 0x1F618, 0x1F60D, 0x1F61C, 0x2764, 0x1F49E, 0x1F48B, 0x1F63B, 0x1F339};
    const char32_t two[] = {0x1F384, 0x1F382, 0x1F381, 0x1F388, 0x1F514, 0x26BD, 0x1F3C8, 0x1F3C0, 0x26BE};
    for (int palette = 0; palette < 2; ++palette) {
        platform::SegmentedControl* control = palette == 0 ? vc->emoone : vc->emotwo;
        ASSERT_EQ(control->numberOfSegments(), 9);
        for (int segment = 0; segment < 9; ++segment) {
            // Reset for each segment, so the result must be "a" plus exactly one emoji.
            vc->TBDisplayed->setText("a");
            control->setSelectedSegmentIndex(segment);
            palette == 0 ? vc->emoonesegmentChanged(control) : vc->emotwosegmentChanged(control);
            const char32_t cp = palette == 0 ? one[segment] : two[segment];
            EXPECT_EQ(vc->TBDisplayed->text(), QString("a") + QString::fromUcs4(&cp, 1)) << palette << " " << segment;
        }
    }
    // From an empty field, the second palette adds after what the first one left.
    vc->TBDisplayed->setText(QString());
    vc->emoone->setSelectedSegmentIndex(4);
    vc->emoonesegmentChanged(vc->emoone);
    vc->emotwo->setSelectedSegmentIndex(0);
    vc->emotwosegmentChanged(vc->emotwo);
    EXPECT_EQ(vc->TBDisplayed->text(), QStringLiteral(u"\u2764\U0001F384"));
    // Just outside the valid 0 to 8 on either side; the handler must leave the text alone.
    for (int outside : {-1, 9})
    {
        vc->emoone->setSelectedSegmentIndex(outside);
        vc->emoonesegmentChanged(vc->emoone);
    }
    EXPECT_EQ(vc->TBDisplayed->text(), QStringLiteral(u"\u2764\U0001F384"));
    EXPECT_EQ(vc->subScrollingLabel->text(), QString("line one"));
}

TEST_F(EditingTest, ColourSlidersGiveFullHuesAndStoreNothing)
{
    const int syncs = screen.platform.settings->synchronizeCount();
    // The hue is the slider value divided by 359, so 179.5 gives 0.5. At 359 the circle is
    // complete and the hue is expected back as 0, not 1. The comparison allows a small error
    // because QColor stores rounded components.
    const QPair<float, float> cases[] = {{0, 0}, {325, 325.0f / 359}, {235, 235.0f / 359}, {359, 0}, {179.5f, 0.5f}};
    for (const auto& [value, hue] : cases) {
        vc->sliderColorText->userSetValue(value);
        const QColor c = vc->subScrollingLabel->textColor();
        EXPECT_NEAR(c.hsvHueF(), hue, 1e-4) << value;
        EXPECT_EQ(c.hsvSaturationF(), 1.0f);
        EXPECT_EQ(c.valueF(), 1.0f);
        EXPECT_EQ(c.alphaF(), 1.0f);
        EXPECT_EQ(vc->sliderColorText->thumbTintColor(), c);
    }
    vc->l2Pressed(vc->l2Button);
    vc->sliderColorText2->userSetValue(120);
    EXPECT_EQ(vc->subScrollingLabel2->textColor(), QColor::fromHsvF(120.0f / 359, 1, 1, 1));
    EXPECT_EQ(vc->sliderColorText2->thumbTintColor(), vc->subScrollingLabel2->textColor());
    // Neither the sliders nor the switch to line two may write settings, so the count is the one
    // taken at the start.
    EXPECT_EQ(screen.platform.settings->synchronizeCount(), syncs);
    EXPECT_FALSE(screen.platform.reopenSettings()->hasObjectForKey("sliderColorText"));
}

TEST_F(EditingTest, SpeedSlidersSetTheSpeedAndStoreIt)
{
    vc->textSpeed->userSetValue(4.25);
    EXPECT_EQ(vc->line(lumino::Line::One).speed(), 4.25f);
    vc->l2Pressed(vc->l2Button);
    // Above the range: 10 is held to 6, and the limited value is also what gets stored.
    vc->textSpeed2->userSetValue(10);
    EXPECT_EQ(vc->line(lumino::Line::Two).speed(), 6.0f);
    auto stored = screen.platform.reopenSettings();
    EXPECT_EQ(stored->floatForKey("textSpeed"), 4.25f);
    EXPECT_EQ(stored->floatForKey("textSpeed2"), 6.0f);
}

TEST_F(EditingTest, TheGridControlPicksThePreviewOverlay)
{
    struct Case {
        int segment;
        bool mininetHidden;
        bool miniroundnetHidden;
    };
    // Segment 1 comes round again after 2 to show that each overlay hides when the other appears.
    // An unknown index such as 7 hides both, yet is stored as it is.
    const Case cases[] = {{1, true, false}, {2, false, true}, {1, true, false}, {0, true, true}, {7, true, true}};
    for (const Case& c : cases) {
        vc->matrix->setSelectedSegmentIndex(c.segment);
        vc->matrixIndexChanged(vc->matrix);
        EXPECT_EQ(vc->mininet->isHidden(), c.mininetHidden) << c.segment;
        EXPECT_EQ(vc->miniroundnet->isHidden(), c.miniroundnetHidden) << c.segment;
        EXPECT_EQ(screen.platform.reopenSettings()->intForKey("matrix"), c.segment);
    }
}

TEST_F(EditingTest, TheLoopSwitchStoresItsState)
{
    for (bool on : {true, false}) {
        // Toggled only when the state differs, so each pass ends in the wanted state whatever the
        // switch began with.
        if (vc->loop->isOn() != on)
            vc->loop->userToggle();
        EXPECT_EQ(screen.platform.reopenSettings()->objectForKey("loop11"), QVariant(on));
    }
}

TEST(VibrateSwitch, SwitchingOnBeepsOrVibratesByModel)
{
    struct Case {
        const char* model;
        bool beeps;
    };
    // Only "iPhone" plays the system sound; the other two models play the beep file through an
    // audio player. Each case needs a harness of its own, as the model is fixed when it is built.
    for (const Case& c : {Case{"iPhone", false}, Case{"iPod touch", true}, Case{"iPad", true}}) {
        SCOPED_TRACE(c.model);
        MainScreenHarness screen(c.model);
        screen.platform.settings->setString("AppOpenFirstTime", "1");
        screen.start();
        auto* vc = screen.controller;
        // The first toggle has to mean on, so the switch must begin off.
        ASSERT_FALSE(vc->vibrate->isOn());
        vc->vibrate->userToggle(); // on
        EXPECT_EQ(screen.platform.sound.plays, c.beeps ? 1 : 0);
        if (c.beeps) {
            ASSERT_EQ(screen.platform.sound.playersMade.size(), 1);
            EXPECT_TRUE(screen.platform.sound.playersMade[0].endsWith("beep-6.mp3"));
            ASSERT_NE(vc->audioPlayer, nullptr);
        }
        EXPECT_EQ(screen.platform.sound.systemSounds, c.beeps ? QList<int>() : QList<int>{4095});
        EXPECT_EQ(screen.platform.reopenSettings()->objectForKey("vib"), QVariant(true));
        vc->vibrate->userToggle(); // off: silent
        // The counts run over both toggles, so unchanged numbers show that switching off made no
        // sound.
        EXPECT_EQ(screen.platform.sound.plays, c.beeps ? 1 : 0);
        EXPECT_EQ(screen.platform.sound.systemSounds.size(), c.beeps ? 0 : 1);
        EXPECT_EQ(screen.platform.reopenSettings()->objectForKey("vib"), QVariant(false));
    }
}
