// The main screen's keyboard shortcuts in the real window: each key reaches
// the screen's commands, which do what the click on the control does, and
// only while the screen allows it.

#include "LiveWindow.h"

#include "shell/MainWindow.h"
#include "platform/desktop/DesktopAlertPresenter.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A live window that also has the keyboard, since shortcuts reach only an active window.
struct ActiveWindow : LiveWindow {
    ActiveWindow()
    {
        // Activation is folded into the same flag, so a test's one check of loaded covers both
        // steps. A window that failed to load is left alone.
        if (!loaded)
            return;
        w()->requestActivate();
        loaded = QTest::qWaitForWindowActive(w());
    }
    // Sends the key to the window, not to a control, so it takes the path a person's key press
    // takes. The ticks let its effects happen before the caller looks.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(w(), k, modifiers);
        ticks(100);
    }
    bool showingDisplay() const { return !vc->touchButton_->isHidden(); }
};

} // namespace

TEST(Shortcuts, CtrlDigitPicksTheLineExceptWhileTheSignShows)
{
    ActiveWindow lw;
    ASSERT_TRUE(lw.loaded);
    lw.key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(lw.vc->l2);
    EXPECT_FALSE(lw.vc->l1);
    lw.key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(lw.vc->l1);
    EXPECT_FALSE(lw.vc->l2);

    lw.key(Qt::Key_F11);
    ASSERT_TRUE(lw.showingDisplay());
    lw.key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(lw.vc->l1) << "the line buttons are out of reach while the sign shows";
    EXPECT_FALSE(lw.vc->l2);
}

TEST(Shortcuts, F11EntersAndLeavesDisplayModeAndEscapeLeavesIt)
{
    ActiveWindow lw;
    ASSERT_TRUE(lw.loaded);
    // The second round relies on the first having left display mode, because F11 toggles it.
    for (const Qt::Key leave : {Qt::Key_F11, Qt::Key_Escape}) {
        SCOPED_TRACE(leave == Qt::Key_F11 ? "F11" : "Escape");
        lw.key(Qt::Key_F11);
        EXPECT_TRUE(lw.showingDisplay());
        EXPECT_TRUE(lw.window.desktopWindow().isFullScreen());
        lw.key(leave);
        EXPECT_FALSE(lw.showingDisplay());
        EXPECT_FALSE(lw.window.desktopWindow().isFullScreen());
    }
}

TEST(Shortcuts, EscapeCancelsTheEditAndEnterConfirmsIt)
{
    ActiveWindow lw;
    ASSERT_TRUE(lw.loaded);
    platform::TextField* field = lw.vc->TBDisplayed;
    const QString confirmed = field->text();
    struct Case {
        Qt::Key key;
        QString typed;
        QString shown; // the field's text after the key; empty for the typed text
    };
    // Escape has to come first: Enter changes the confirmed text, and the value read before the
    // loop would no longer be what Escape restores.
    for (const Case& c : {Case{Qt::Key_Escape, QStringLiteral("Not this"), confirmed},
                          Case{Qt::Key_Return, QStringLiteral("This one"), QString()}}) {
        SCOPED_TRACE(c.typed.toStdString());
        // The edit is made on the field directly; only the key that ends it goes through the
        // window.
        field->userBeginEditing();
        field->userEditText(c.typed);
        lw.ticks(100);
        ASSERT_TRUE(field->isEditing());
        lw.key(c.key);
        EXPECT_FALSE(field->isEditing());
        // An empty shown stands for the typed text, so the Escape case needs a field that holds
        // some text at the start.
        EXPECT_EQ(field->text(), c.shown.isEmpty() ? c.typed : c.shown);
    }
    EXPECT_EQ(lw.vc->subScrollingLabel->text(), QStringLiteral("This one")) << "Enter puts the text on the line";
}

// main's order: the window is made, its full screen given to the services,
// and only then does the screen start.
TEST(Shortcuts, TheAssembledWindowGivesItsFullScreenBeforeStartUp)
{
    // Locals are destroyed in reverse order, so the window goes before the dialogs, screen and
    // services it was given.
    TestPlatform tp;
    lumino::MainScreen screen;
    platform::DesktopAlertPresenter dialogs;
    lumino::MainWindow window(*tp.services, screen, dialogs);
    // Nothing but the constructor has run yet, so it alone must have handed over the full screen.
    EXPECT_EQ(tp.services->fullScreen, &window.desktopWindow()) << "given before start-up runs";
    ASSERT_TRUE(window.open());
    EXPECT_TRUE(tp.log.lines.filter(QStringLiteral("not wired")).isEmpty()) << tp.log.lines.join(u'\n').toStdString();
    window.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
    // Calls the command without a key or click, to show that the screen's request reaches this
    // very window.
    screen.controller()->displayButton(nullptr);
    EXPECT_TRUE(window.desktopWindow().isFullScreen());
}
