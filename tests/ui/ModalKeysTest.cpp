// The keyboard in the modal layers of the real window, offscreen: alerts,
// the share menu, the activity sheet, the mail composer and the info screen
// keep the focus inside them; Enter presses the default button and Escape the
// cancel button; no key reaches the main screen behind them.

#include "support/QuickItems.h"
#include "support/WindowInput.h"
#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "platform/AlertView.h"
#include "platform/MailComposeViewController.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "shell/MainWindow.h"
#include "mainscreen/MainScreen.h"

#include <QAccessible>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

Q_IMPORT_QML_PLUGIN(LuminoPlugin)

namespace {

// Lets queued events run before a test looks at the window. Handling one event can post another,
// so several passes are made. The test clock does not move here; a step that waits on it needs
// advanceBy as well.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Keeps each answer in the order it came. Comparing the whole list with one index checks both
// which button was pressed and that it was pressed once.
struct RecordingAlertDelegate : platform::AlertViewDelegate {
    void alertViewClickedButtonAtIndex(platform::AlertView*, int index) override { answers.append(index); }
    QList<int> answers;
};

// Puts the real window over the main screen with test services, and sends it keys and clicks. A
// test opens a layer through the controller or the presenter, presses keys, and then checks three
// things: where the focus is, which screen is on top, and that the controller's state has not
// moved.
class ModalKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same alerts object goes into the services and into the window below, so an alert
        // shown through either is the one the window draws.
        services = std::make_unique<platform::Platform>(platform::Platform{
            *tp.runLoop, *tp.settings, *tp.files, *tp.bundle, tp.log, *tp.device, tp.application, tp.sound, alerts,
            tp.screens, tp.network, tp.mail, tp.pasteboard, tp.social});
        ASSERT_TRUE(screen.load(*services));
        controller = screen.controller();
        tp.files->createDirectory(tp.documents());
        controller->subScrollingLabel->setText(QStringLiteral("Hello there"));
        controller->subScrollingLabel->sizeToFit();
        controller->TBDisplayed->setText(QStringLiteral("Hello there"));
        controller->l1Pressed(nullptr);
        // The emoji controls start fully transparent, so a later alpha other than 0 on emoone
        // means that the editing layout has opened.
        for (platform::View* v : {static_cast<platform::View*>(controller->emoButton),
                                  static_cast<platform::View*>(controller->emoone)})
            v->setAlpha(0);

        window = std::make_unique<lumino::MainWindow>(*services, screen, alerts, lumino::MainWindow::FullScreen::ServicesOwn);
        // A failed load prints the log, where the reasons are.
        ASSERT_TRUE(window->load()) << tp.log.lines.join(u'\n').toStdString();
        w = window->window();
        w->show();
        settle();
    }
    void TearDown() override
    {
        // The window goes first, while the screen and the services it was built from still exist.
        // The root is then cleared because tp is declared before screen and so outlives it.
        window.reset();
        tp.screens.setRoot(nullptr);
    }

    // Sends a press and a release straight to the window, so the result does not depend on the
    // desktop giving it the keyboard. Text fields insert `text`, not the key code; with the
    // default empty text a letter key types nothing.
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent down(QEvent::KeyPress, code, modifiers, text);
        QCoreApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, code, modifiers, text);
        QCoreApplication::sendEvent(w, &up);
        settle();
    }
    void click(QQuickItem* item)
    {
        clickItem(w, item);
        settle();
    }
    // Gives null both for an item that does not exist and for one that is hidden, so the tests use
    // it to check that a layer has opened or has gone.
    QQuickItem* visible(const char* name) { return findItem(w->contentItem(), named(name), Visibility::VisibleOnly); }
    // isAncestorOf does not count the item itself, so focus on the layer is compared separately.
    // No focus at all counts as outside.
    bool focusInside(QQuickItem* layer) const
    {
        QQuickItem* focused = w->activeFocusItem();
        return focused && (focused == layer || layer->isAncestorOf(focused));
    }
    // Presses Tab (or Shift+Tab) `times` times; the focus must stay in
    // `layer` and the main screen must stay at rest.
    void tabAround(QQuickItem* layer, int times, bool forward)
    {
        for (int i = 0; i < times; ++i) {
            SCOPED_TRACE(i);
            // Qt reports Shift+Tab as its own key, Backtab, with the Shift modifier still set.
            if (forward)
                key(Qt::Key_Tab);
            else
                key(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_TRUE(focusInside(layer)) << "focus went behind the layer";
            EXPECT_FALSE(controller->TBDisplayed->isEditing()) << "the field behind began editing";
        }
        EXPECT_EQ(controller->emoone->alpha(), 0.0) << "the editing layout opened behind the layer";
    }
    // Opens the sheet the way a user does, through the second entry of the share menu. The ASSERT
    // leaves only this helper, not the calling test, so callers that need the sheet item check it
    // themselves.
    void openActivitySheet()
    {
        controller->showActionSheet();
        settle();
        click(visible("sheetButton1"));
        ASSERT_EQ(tp.screens.top()->screenName(), QStringLiteral("Activity"));
    }

    TestPlatform tp;
    platform::DesktopAlertPresenter alerts;
    std::unique_ptr<platform::Platform> services;
    lumino::MainScreen screen;
    // Belongs to screen; SetUp fetches it once the screen has loaded.
    lumino::ViewController* controller = nullptr;
    std::unique_ptr<lumino::MainWindow> window;
    // Taken from `window`, so it must not be used after TearDown has reset that.
    QQuickWindow* w = nullptr;
};

} // namespace

// The cancel button has index 0 and the others count from 1. With "Rate" and "Later", Enter gives
// 1, the first of the others, and never 2. A lone button is both default and cancel, so Enter and
// Escape both give 0.
TEST_F(ModalKeys, EnterPressesAnAlertsDefaultButtonAndEscapeItsCancelButton)
{
    struct Case {
        const char* what;
        QStringList others;
        int key;
        int pressed;
    };
    const Case cases[] = {
        {"one button, Enter", {}, Qt::Key_Return, 0},
        {"one button, keypad Enter", {}, Qt::Key_Enter, 0},
        {"one button, Escape", {}, Qt::Key_Escape, 0},
        {"two buttons, Enter", {QStringLiteral("Rate")}, Qt::Key_Return, 1},
        {"two buttons, Escape", {QStringLiteral("Rate")}, Qt::Key_Escape, 0},
        {"three buttons, Enter", {QStringLiteral("Rate"), QStringLiteral("Later")}, Qt::Key_Enter, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingAlertDelegate delegate;
        alerts.show(new platform::AlertView(std::nullopt, QStringLiteral("Message"), &delegate,
                                            QStringLiteral("No, thanks"), c.others));
        settle();
        ASSERT_NE(visible("alertBox"), nullptr);
        // The button Enter presses is the one drawn bold, and no other.
        for (int i = 0; i <= int(c.others.size()); ++i) {
            const QByteArray name = "alertButton" + QByteArray::number(i);
            ASSERT_NE(visible(name.constData()), nullptr) << i;
            // With two other buttons the loop looks at 0, 1 and 2 and expects false, true, false;
            // with none it looks at 0 alone and expects true.
            EXPECT_EQ(visible(name.constData())->property("emphasized").toBool(), c.others.isEmpty() ? i == 0 : i == 1) << i;
        }
        key(c.key);
        EXPECT_EQ(delegate.answers, QList<int>{c.pressed});
        EXPECT_EQ(alerts.current(), nullptr);
        EXPECT_EQ(visible("alertBox"), nullptr) << "the alert is gone from the screen";
    }
}

// The alert has a single button, so the four Tab presses have nowhere else to go and must keep the
// focus in the overlay. They must not answer the alert either.
TEST_F(ModalKeys, NoKeyReachesTheMainScreenBehindAnAlert)
{
    RecordingAlertDelegate delegate;
    alerts.show(new platform::AlertView(QString(), QStringLiteral("Message"), &delegate, QStringLiteral("OK"), {}));
    settle();
    QQuickItem* overlay = findItem(w->contentItem(), named("alertOverlay"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(focusInside(overlay));
    key(Qt::Key_2, Qt::ControlModifier); // line 2's shortcut
    EXPECT_TRUE(controller->l1);
    tabAround(overlay, 4, true);
    EXPECT_TRUE(delegate.answers.isEmpty());
    EXPECT_NE(alerts.current(), nullptr);
}

// The menu is drawn over the main screen without becoming a screen of its own, so the controller
// stays on top throughout. Whether the menu is open shows only in its item.
TEST_F(ModalKeys, EscapeCancelsTheShareMenuAndEnterPicksNothing)
{
    controller->showActionSheet();
    settle();
    ASSERT_NE(visible("actionSheet"), nullptr);
    // Nothing is drawn as the default that Enter would press.
    for (const char* name : {"sheetButton0", "sheetButton1", "sheetButton2"}) {
        ASSERT_NE(visible(name), nullptr) << name;
        EXPECT_FALSE(visible(name)->property("emphasized").toBool()) << name;
    }
    key(Qt::Key_Return);
    EXPECT_NE(visible("actionSheet"), nullptr) << "a menu has no default entry";
    EXPECT_EQ(tp.screens.top(), controller);
    key(Qt::Key_Escape);
    EXPECT_EQ(visible("actionSheet"), nullptr);
    EXPECT_EQ(alerts.current(), nullptr);
    EXPECT_EQ(tp.screens.top(), controller) << "Cancel opens nothing";
}

TEST_F(ModalKeys, TheActivitySheetKeepsTheFocusAndEscapeClosesIt)
{
    openActivitySheet();
    QQuickItem* sheet = visible("activitySheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(focusInside(sheet));
    // Seven presses are more than the sheet's four buttons, so the focus has to wrap round the end
    // in each direction.
    tabAround(sheet, 7, true);
    tabAround(sheet, 7, false);
    // Tab does walk through the sheet's buttons.
    QSet<QQuickItem*> reached;
    // A set holds each item once, so a focus that stuck or skipped back would leave fewer than
    // four.
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Tab);
        reached.insert(w->activeFocusItem());
    }
    EXPECT_EQ(reached.size(), 4) << "Save, Copy, Open and Close each take the focus";
    key(Qt::Key_Escape);
    EXPECT_EQ(tp.screens.top(), controller);
    EXPECT_EQ(visible("activitySheet"), nullptr);
}

TEST_F(ModalKeys, EnterPressesTheFocusedButtonOfTheActivitySheet)
{
    openActivitySheet();
    QQuickItem* copy = visible("activityCopy");
    ASSERT_NE(copy, nullptr);
    // The limit of eight presses ends the loop if Tab never arrives at the button; the assertion
    // after it then fails.
    for (int i = 0; i < 8 && w->activeFocusItem() != copy; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(w->activeFocusItem(), copy);
    key(Qt::Key_Return);
    EXPECT_EQ(tp.pasteboard.copied.size(), 1);
    EXPECT_EQ(tp.screens.top()->screenName(), QStringLiteral("Activity")) << "Copy leaves the sheet up";
}

// Whichever way the save dialog closes, the keyboard is on the sheet again:
// Tab stays in it, the main screen's keys do nothing, Escape closes it.
TEST_F(ModalKeys, TheActivitySheetTakesTheKeyboardBackFromTheSaveDialog)
{
    // Finds a dialog button by its label. The search starts at the window's content item because
    // Qt Quick draws popups in the window's overlay, not inside the item that opened them.
    const auto dialogButton = [&](const QString& text) {
        return findItem(w->contentItem(), [&](QQuickItem* item) {
            return item->inherits("QQuickAbstractButton") && item->property("text").toString() == text;
        }, Visibility::VisibleOnly);
    };
    const QString folder = tp.dataDir() + QStringLiteral("/Pictures");
    // The folder has to exist before the dialog is pointed at it further down.
    QDir().mkpath(folder);
    // Each way ends with Escape closing the sheet, so the next one starts again from the main
    // screen.
    for (const char* way : {"escaped", "cancelled", "saved"}) {
        SCOPED_TRACE(way);
        openActivitySheet();
        QQuickItem* sheet = visible("activitySheet");
        QQuickItem* save = visible("activitySave");
        ASSERT_TRUE(sheet && save);
        for (int i = 0; i < 8 && w->activeFocusItem() != save; ++i)
            key(Qt::Key_Tab);
        ASSERT_EQ(w->activeFocusItem(), save);
        key(Qt::Key_Return);
        QQuickItem* name = visible("fileNameTextField");
        ASSERT_NE(name, nullptr) << "the save dialog is open";
        if (std::string(way) == "escaped") {
            key(Qt::Key_Escape);
        } else if (std::string(way) == "cancelled") {
            click(dialogButton(QStringLiteral("Cancel")));
        } else {
            // The dialog object is not found through the visual tree, so findChild looks it up
            // among the sheet's QObject children. The folder lies in the test's data directory,
            // which keeps the picture out of the user's own folders.
            sheet->findChild<QObject*>(QStringLiteral("saveDialog"))->setProperty("currentFolder", QUrl::fromLocalFile(folder));
            settle();
            click(name);
            // Letters get their own key code: 's' is 18 after 'a', which gives Key_S. The dot has
            // no such code and is sent as Key_A, which does no harm because the field takes the
            // text ".".
            for (char c : std::string("sign.jpg"))
                key(Qt::Key_A + (c >= 'a' && c <= 'z' ? c - 'a' : 0), Qt::NoModifier, QString(QChar(c)));
            key(Qt::Key_Tab);
            click(dialogButton(QStringLiteral("Save")));
            EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/sign.jpg")));
        }
        ASSERT_EQ(visible("fileNameTextField"), nullptr) << "the dialog closed";
        EXPECT_TRUE(focusInside(sheet)) << "the focus is on the sheet again";
        EXPECT_EQ(w->activeFocusItem(), save) << "on the button that opened the dialog";
        // Read before the keys are pressed, so that a slider moved behind the sheet would show as
        // a different value.
        const float speed2 = controller->textSpeed2->value();
        key(Qt::Key_2, Qt::ControlModifier);
        EXPECT_TRUE(controller->l1) << "the line buttons behind do not answer";
        tabAround(sheet, 5, true);
        EXPECT_EQ(controller->textSpeed2->value(), speed2);
        key(Qt::Key_Escape);
        EXPECT_EQ(tp.screens.top(), controller) << "Escape closes the sheet";
        EXPECT_EQ(visible("activitySheet"), nullptr);
    }
}

// The save dialog opens in the user's Pictures folder (home when there is
// none), with the keyboard in the name field; Enter there saves, and so does
// Enter on the focused Save button.
TEST_F(ModalKeys, TheSaveDialogStartsOnTheNameInPicturesAndEnterSaves)
{
    // Declared before the two variables below, so they are restored before the folder is deleted.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Sets an environment variable for as long as the object lives. The old value is read in the
    // initialisers, before the body overwrites it. `was` is needed because qgetenv gives an empty
    // result both for an unset variable and for an empty one, and the destructor must tell them
    // apart.
    struct Environment {
        QByteArray name, before;
        bool was;
        Environment(const char* n, const QByteArray& value) : name(n), before(qgetenv(n)), was(qEnvironmentVariableIsSet(n))
        {
            qputenv(n, value);
        }
        ~Environment() { was ? qputenv(name.constData(), before) : qunsetenv(name.constData()); }
    };
    const Environment homeVariable("HOME", home.path().toLocal8Bit());
    // On Linux the user-dirs.dirs file in this folder can name another Pictures folder. Pointing
    // the variable into the temporary home keeps the machine's own setting out of the test.
    const Environment config("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    const QString pictures = home.path() + QStringLiteral("/Pictures");
    const auto button = [&](const QString& text) {
        return findItem(w->contentItem(), [&](QQuickItem* item) {
            return item->inherits("QQuickAbstractButton") && item->property("text").toString() == text;
        }, Visibility::VisibleOnly);
    };
    // Takes only the letters a to z, since the key code is counted from 'a'.
    const auto typeName = [&](const std::string& name) {
        for (char c : name)
            key(Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
    };
    struct Case {
        const char* what;
        bool picturesFolder;
        bool onTheButton;
    };
    // The order matters: the first case needs a home without Pictures, and once the second has
    // made the folder it stays for the third.
    for (const Case& c : {Case{"no Pictures folder: home", false, false}, Case{"Enter in the name field", true, false},
                          Case{"Enter on the Save button", true, true}}) {
        SCOPED_TRACE(c.what);
        if (c.picturesFolder)
            QDir().mkpath(pictures);
        const QString folder = c.picturesFolder ? pictures : home.path();
        openActivitySheet();
        QQuickItem* sheet = visible("activitySheet");
        click(visible("activitySave"));
        settle();
        QQuickItem* name = visible("fileNameTextField");
        ASSERT_NE(name, nullptr) << "the save dialog is open";
        EXPECT_EQ(sheet->findChild<QObject*>(QStringLiteral("saveDialog"))->property("currentFolder").toUrl(),
                  QUrl::fromLocalFile(folder));
        QQuickItem* focused = w->activeFocusItem();
        // The focus may be on the field itself or on an item inside it, so both are accepted.
        ASSERT_TRUE(focused && (focused == name || name->isAncestorOf(focused))) << "the keyboard is in the name field";
        key(Qt::Key_A, Qt::ControlModifier); // the suggested name goes
        typeName("sign");
        if (c.onTheButton) {
            QQuickItem* save = button(QStringLiteral("Save"));
            ASSERT_NE(save, nullptr);
            for (int i = 0; i < 30 && w->activeFocusItem() != save; ++i)
                key(Qt::Key_Tab);
            ASSERT_EQ(w->activeFocusItem(), save);
        }
        key(Qt::Key_Return);
        EXPECT_EQ(visible("fileNameTextField"), nullptr) << "Enter closed the dialog";
        // Only "sign" was typed, so finding sign.jpg also shows that the suffix was added on
        // saving.
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/sign.jpg"))) << folder.toStdString();
        // The last two cases save to the same path. Without the removal, the third would pass on
        // the file left by the second.
        QFile::remove(folder + QStringLiteral("/sign.jpg"));
        key(Qt::Key_Escape);
        ASSERT_EQ(tp.screens.top(), controller);
    }
}

// A sheet opened from the keyboard starts on its first button with the
// yellow ring every control shows, and the ring moves with Tab.
TEST_F(ModalKeys, ASheetOpenedFromTheKeyboardShowsTheYellowRingAtOnce)
{
    // Recognises the ring as a visible rectangle at z 100 within the item and reads its border
    // colour. Without such a rectangle the colour is invalid, which the checks below take as no
    // ring.
    const auto ringColour = [](QQuickItem* item) -> QColor {
        QQuickItem* ring = item ? findItem(item, [](QQuickItem* i) {
            return i->inherits("QQuickRectangle") && i->z() == 100 && i->isVisible();
        }) : nullptr;
        QObject* border = ring ? ring->property("border").value<QObject*>() : nullptr;
        return border ? border->property("color").value<QColor>() : QColor();
    };
    controller->showActionSheet();
    settle();
    QQuickItem* apps = visible("sheetButton1");
    ASSERT_NE(apps, nullptr);
    for (int i = 0; i < 6 && w->activeFocusItem() != apps; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(w->activeFocusItem(), apps);
    // The sheet is opened with Enter here and not through openActivitySheet, whose click would
    // hide the ring.
    key(Qt::Key_Return);
    ASSERT_EQ(tp.screens.top()->screenName(), QStringLiteral("Activity"));
    QQuickItem* save = visible("activitySave");
    EXPECT_EQ(w->activeFocusItem(), save) << "the keyboard is on the sheet's first button";
    EXPECT_EQ(ringColour(save), QColor(QStringLiteral("#ffd23f")));
    key(Qt::Key_Tab);
    EXPECT_EQ(w->activeFocusItem(), visible("activityCopy"));
    EXPECT_EQ(ringColour(visible("activityCopy")), QColor(QStringLiteral("#ffd23f")));
    EXPECT_FALSE(ringColour(save).isValid()) << "one ring only";
    // A click hides the ring; the focus stays.
    click(visible("activityStatus"));
    EXPECT_FALSE(ringColour(w->activeFocusItem()).isValid());
}

// Runs the same steps once for each key. The screen is opened anew each time, since the key under
// test closes it.
TEST_F(ModalKeys, TheInfoScreenKeepsTheFocusAndEnterOrEscapePressDone)
{
    for (const int code : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
        SCOPED_TRACE(code == Qt::Key_Escape ? "Escape" : "Enter");
        controller->infoButtonPressed(nullptr);
        settle();
        QQuickItem* info = visible("infoScreen");
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(focusInside(info));
        tabAround(info, 3, true);
        key(Qt::Key_2, Qt::ControlModifier);
        EXPECT_TRUE(controller->l1) << "the line buttons behind do not answer";
        // Enter presses the focused button (its own test is below); with
        // the focus on the screen itself, as it opened, Enter is Done.
        if (code == Qt::Key_Return && w->activeFocusItem() != info)
            w->activeFocusItem()->setFocus(false);
        key(code);
        EXPECT_EQ(tp.screens.top(), controller);
        EXPECT_EQ(visible("infoScreen"), nullptr);
    }
}

// Escape is pressed twice with two layers open. The first press must answer the alert with its
// only button, index 0, and leave the info screen on top; the second then closes that.
TEST_F(ModalKeys, EscapeOnAnAlertOverTheInfoScreenLeavesTheInfoScreenUp)
{
    controller->infoButtonPressed(nullptr);
    settle();
    QQuickItem* info = visible("infoScreen");
    ASSERT_NE(info, nullptr);
    RecordingAlertDelegate delegate;
    alerts.show(new platform::AlertView(QString(), QStringLiteral("Message"), &delegate, QStringLiteral("Ok"), {}));
    settle();
    key(Qt::Key_Escape);
    EXPECT_EQ(delegate.answers, QList<int>{0});
    EXPECT_EQ(tp.screens.top()->screenName(), QStringLiteral("FlipSide")) << "one Escape closes one layer";
    EXPECT_TRUE(focusInside(info)) << "the focus goes back to the info screen";
    key(Qt::Key_Escape);
    EXPECT_EQ(tp.screens.top(), controller);
}

// Opens the composer twice: first to cancel it, where nothing may be handed to the mail service,
// then to send. The second part tries Enter in the body before the address field, so the still
// empty handedOff list shows that the body keeps the key for itself.
TEST_F(ModalKeys, TheComposerSendsOnEnterInAFieldAndCancelsOnEscape)
{
    const auto openComposer = [&] {
        controller->showActionSheet();
        settle();
        click(visible("sheetButton0"));
        // The composer comes up only after time has passed on the test clock, which processing
        // events does not move.
        tp.clock().advanceBy(10ms);
        settle();
        return visible("mailComposer");
    };

    QQuickItem* composer = openComposer();
    ASSERT_NE(composer, nullptr);
    EXPECT_TRUE(focusInside(composer));
    tabAround(composer, 6, true);
    key(Qt::Key_Escape);
    EXPECT_EQ(tp.screens.top(), controller);
    EXPECT_TRUE(tp.mail.handedOff.isEmpty()) << "Escape cancels";
    EXPECT_EQ(alerts.current(), nullptr) << "a cancel is silent";

    composer = openComposer();
    ASSERT_NE(composer, nullptr);
    QQuickItem* body = visible("composerBody");
    ASSERT_NE(body, nullptr);
    body->forceActiveFocus();
    // The text is given as a real Return key would carry it, because the body inserts what the
    // event's text holds.
    key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_TRUE(tp.mail.handedOff.isEmpty()) << "Enter in the body starts a new line";
    QQuickItem* to = visible("composerTo");
    ASSERT_NE(to, nullptr);
    to->forceActiveFocus();
    for (QChar c : QStringLiteral("ab"))
        key(Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
    key(Qt::Key_Return);
    // Stops the test if nothing was sent, since first() on an empty list is not allowed.
    ASSERT_EQ(tp.mail.handedOff.size(), 1) << "Enter in a field sends";
    EXPECT_EQ(tp.mail.handedOff.first().toRecipients, QStringList{QStringLiteral("ab")});
    EXPECT_EQ(tp.screens.top(), controller);
}

// What a screen reader finds on the presented sheets: each entry and button
// of the composer and of the activity sheet by its name.
TEST_F(ModalKeys, TheSheetsNameTheirEntriesAndButtonsForScreenReaders)
{
    // Accessibility is a setting of the whole application, so it is switched off again at the end
    // for the tests that follow.
    QAccessible::setActive(true);
    const auto names = [&] {
        QList<QPair<QAccessible::Role, QString>> found;
        // Walks the accessible tree from the window down and gathers role and name pairs. It is a
        // std::function because a lambda held in `auto` cannot call itself by name. An invisible
        // node is left out of the list, but its children are still visited.
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            if (!node || !node->isValid())
                return;
            if (!node->state().invisible)
                found.append({node->role(), node->text(QAccessible::Name)});
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i));
        };
        walk(QAccessible::queryAccessibleInterface(w));
        return found;
    };
    controller->showActionSheet();
    settle();
    click(visible("sheetButton0"));
    tp.clock().advanceBy(10ms);
    settle();
    ASSERT_NE(visible("mailComposer"), nullptr);
    auto found = names();
    for (const auto& [role, name] : {QPair{QAccessible::EditableText, QStringLiteral("To")},
                                     QPair{QAccessible::EditableText, QStringLiteral("Subject")},
                                     QPair{QAccessible::EditableText, QStringLiteral("Message")},
                                     QPair{QAccessible::Button, QStringLiteral("Send")},
                                     QPair{QAccessible::Button, QStringLiteral("Cancel")},
                                     QPair{QAccessible::Dialog, QStringLiteral("New mail")}})
        EXPECT_TRUE(found.contains(QPair{role, name})) << name.toStdString();
    // Closes the composer, so that the share menu can be opened again from the main screen.
    key(Qt::Key_Escape);

    openActivitySheet();
    settle();
    // The list is a snapshot, so it is gathered again now that the other sheet is up.
    found = names();
    for (const auto& [role, name] : {QPair{QAccessible::Button, QStringLiteral("Copy")},
                                     QPair{QAccessible::Button, QStringLiteral("Close")},
                                     QPair{QAccessible::Dialog, QStringLiteral("Share the picture")}})
        EXPECT_TRUE(found.contains(QPair{role, name})) << name.toStdString();
    QAccessible::setActive(false);
}
