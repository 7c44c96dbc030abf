// Through the real window, offscreen: the user types a text and presses
// Enter while the documents folder cannot take it (a file stands in its
// place). The alert on screen says the message was not saved and why; OK
// closes it, and the line shows the text.

#include "support/QuickItems.h"
#include "support/WindowInput.h"
#include "LibraryTestSupport.h"

#include "mainscreen/ViewController.h"
#include "platform/AlertView.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "shell/MainWindow.h"
#include "mainscreen/MainScreen.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// Hands one alert presenter to both the platform services and the window, so an alert raised by
// the main screen can be the one the window draws. The documents folder is swapped for a plain
// file after start-up and before the window loads. Keys and clicks then go to the window, and the
// outcome is read back from the controller, from QML items found by name and from the presenter.
Q_IMPORT_QML_PLUGIN(LuminoPlugin)

namespace {

void settle()
{
    // Handling one event can post others, so the queue is run several times. The count is fixed: a
    // timer that is not yet due is not waited for.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void press(QQuickWindow* window, int key, const QString& text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &up);
}

void click(QQuickWindow* window, QQuickItem* item)
{
    clickItem(window, item);
    settle();
}

// The texts an item and the items inside it draw.
QStringList textsIn(QQuickItem* root)
{
    QStringList texts;
    // An item under a hidden parent also reports itself as not visible, so a hidden branch adds
    // nothing although its children are still visited.
    if (root->isVisible() && root->inherits("QQuickText"))
        texts << root->property("text").toString();
    for (QQuickItem* child : root->childItems())
        texts << textsIn(child);
    return texts;
}

} // namespace

TEST(UnsavedAlertInterface, EnterOnATextThatCannotBeSavedShowsWhy)
{
    TestPlatform tp;
    tp.settings->setString("AppOpenFirstTime", "1");
    platform::DesktopAlertPresenter alerts;
    platform::Platform services{*tp.runLoop, *tp.settings, *tp.files,  *tp.bundle, tp.log,
                                *tp.device,  tp.application, tp.sound, alerts,     tp.screens,
                                tp.network,  tp.mail,        tp.pasteboard, tp.social};
    lumino::MainScreen screen;
    lumino::MainWindow shell(services, screen, alerts, lumino::MainWindow::FullScreen::ServicesOwn);
    ASSERT_TRUE(screen.load(services));
    lumino::ViewController& controller = *screen.controller();
    QDir().mkpath(tp.documents());
    screen.start();
    // Must follow start(), which needs a real folder. With a file at that path, opening anything
    // beneath it fails with the system's "Not a directory", the reason looked for in the alert
    // below.
    QDir(tp.documents()).removeRecursively();
    writeFile(tp.documents(), "a file where the folder should be");

    ASSERT_TRUE(shell.load()) << tp.log.lines.join('\n').toStdString();
    QQuickWindow* window = shell.window();
    window->show();
    settle();

    QQuickItem* fieldView = findItem(window->contentItem(), named("TBDisplayed"));
    ASSERT_NE(fieldView, nullptr);
    QQuickItem* input = findItem(fieldView, [](QQuickItem* i) { return i->inherits("QQuickTextEdit"); });
    ASSERT_NE(input, nullptr);
    input->forceActiveFocus();
    settle();
    QMetaObject::invokeMethod(input, "selectAll");
    press(window, Qt::Key_Backspace);
    // The key code is counted from A, so "L" gives Key_A + 11, which is Key_L. This holds for the
    // letters A to Z only.
    for (QChar c : QStringLiteral("Lost"))
        press(window, Qt::Key_A + (c.toUpper().unicode() - 'A'), QString(c));
    QTest::keyClick(window, Qt::Key_Return);
    settle();

    EXPECT_EQ(controller.subScrollingLabel->text(), QString("Lost")) << "the line shows it all the same";
    QQuickItem* box = findItem(window->contentItem(), named("alertBox"), Visibility::VisibleOnly);
    ASSERT_NE(box, nullptr) << "an alert is on screen";
    const QStringList shown = textsIn(box);
    EXPECT_TRUE(shown.contains("Message not saved")) << shown.join(" | ").toStdString();
    // With no match, value(0) gives an empty string, so the checks below fail and print the texts
    // instead of indexing out of range.
    const QString message = shown.filter("was not saved").value(0);
    EXPECT_TRUE(message.startsWith("The message was not saved: ")) << shown.join(" | ").toStdString();
    EXPECT_TRUE(message.contains("Not a directory")) << message.toStdString();
    if (!qEnvironmentVariableIsEmpty("LUMINO_SCREENSHOT_DIR"))
        window->grabWindow().save(qEnvironmentVariable("LUMINO_SCREENSHOT_DIR") + "/unsaved-alert.png");

    QQuickItem* ok = findItem(box, named("alertButton0"), Visibility::VisibleOnly);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(textsIn(ok), QStringList{"OK"});
    click(window, ok);
    EXPECT_EQ(alerts.current(), nullptr) << (alerts.current() ? alerts.current()->property("message").toString().toStdString() : "");
    EXPECT_EQ(findItem(window->contentItem(), named("alertBox"), Visibility::VisibleOnly), nullptr);
    // Locals go in reverse order, so tp outlives the window and the screen; its root is cleared
    // while they still exist.
    tp.screens.setRoot(nullptr);
}
