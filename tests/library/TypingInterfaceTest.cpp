// Drives the real QML interface offscreen: typing into the text field and
// pressing Enter saves the text and shows it as the table's top row.

#include "support/QuickItems.h"
#include "LibraryTestSupport.h"

#include "mainscreen/ViewController.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "platform/desktop/DesktopWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextDocumentFragment>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(LuminoPlugin)

namespace {

QQuickItem* namedView(QQuickWindow* window, const char* name)
{
    return findItem(window->contentItem(), named(QLatin1String(name)));
}

void press(QQuickWindow* window, int key, const QString& text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &up);
}

} // namespace

TEST(TypingInterface, EnterInTheFieldSavesTheTextAsTheTopRow)
{
    MainScreenHarness screen;
    screen.platform.settings->setString("AppOpenFirstTime", "1");
    QDir().mkpath(screen.platform.documents());
    writeFile(screen.platform.documents() + "/20200101-000000.txt", "older");
    screen.start();
    platform::DesktopWindow shell(*screen.platform.device, screen.ui, screen.platform.log);
    platform::DesktopAlertPresenter noAlerts; // nothing here shows a dialog
    shell.setProperty("alerts", &noAlerts);
    shell.setProperty("screens", &screen.platform.screens);
    ASSERT_TRUE(shell.load()) << screen.platform.log.lines.join('\n').toStdString();
    QQuickWindow* window = shell.window();
    QCoreApplication::processEvents();

    QQuickItem* fieldView = namedView(window, "TBDisplayed");
    ASSERT_NE(fieldView, nullptr);
    QQuickItem* input = findItem(fieldView, [](QQuickItem* i) { return i->inherits("QQuickTextInput"); });
    ASSERT_NE(input, nullptr);
    input->forceActiveFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(input->hasActiveFocus());
    EXPECT_TRUE(screen.controller->TBDisplayed->isEditing());
    EXPECT_EQ(screen.controller->emoone->alpha(), 1.0);

    QMetaObject::invokeMethod(input, "selectAll");
    press(window, Qt::Key_Backspace);
    for (QChar c : QStringLiteral("Go Lumino"))
        press(window, c.unicode() == ' ' ? Qt::Key_Space : Qt::Key_A + (c.toUpper().unicode() - 'A'), QString(c));
    EXPECT_EQ(screen.controller->TBDisplayed->text(), QString("Go Lumino"));
    // Typing alone does not reach the line.
    EXPECT_EQ(screen.controller->subScrollingLabel->text(), QString());

    press(window, Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen.controller->TBDisplayed->isEditing());
    EXPECT_EQ(screen.controller->subScrollingLabel->text(), QString("Go Lumino"));
    EXPECT_EQ(screen.controller->tableView->alpha(), 1.0);

    // The table on screen shows the new message on top.
    QQuickItem* tableView = namedView(window, "tableView");
    ASSERT_NE(tableView, nullptr);
    QQuickItem* list = findItem(tableView, [](QQuickItem* i) { return i->inherits("QQuickListView"); });
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 2);
    QQuickItem* top = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, top), Q_ARG(int, 0));
    ASSERT_NE(top, nullptr);
    QObject* text = top->property("contentItem").value<QObject*>();
    ASSERT_NE(text, nullptr);
    // The row draws rich text (for its colour emoji); what it reads is the message.
    const QString shown = QTextDocumentFragment::fromHtml(text->property("text").toString()).toPlainText();
    EXPECT_EQ(shown, QString("Go Lumino"));
}

// Escape in the editing layout cancels: whatever was typed goes, the field
// shows the selected line's confirmed text again, and the library, the
// stored lines and the previews are as they were. The line's message need
// not be in the library (it may have been deleted); it is not saved again.
class EscapeInterface : public ::testing::TestWithParam<int> {};

TEST_P(EscapeInterface, CancelsTheEditingLayoutAndSavesNothing)
{
    const int line = GetParam();
    MainScreenHarness screen;
    screen.platform.settings->setString("AppOpenFirstTime", "1");
    screen.platform.settings->setString("TBDisplayed", "Line one");
    screen.platform.settings->setString("TBDisplayed2", "Line two");
    QDir().mkpath(screen.platform.documents());
    writeFile(screen.platform.documents() + "/20200101-000000.txt", "older");
    screen.start();
    if (line == 2)
        screen.controller->l2Pressed(nullptr);
    const QString confirmed = line == 2 ? QString("Line two") : QString("Line one");
    platform::DesktopWindow shell(*screen.platform.device, screen.ui, screen.platform.log);
    platform::DesktopAlertPresenter noAlerts;
    shell.setProperty("alerts", &noAlerts);
    shell.setProperty("screens", &screen.platform.screens);
    ASSERT_TRUE(shell.load()) << screen.platform.log.lines.join('\n').toStdString();
    QQuickWindow* window = shell.window();
    QCoreApplication::processEvents();

    QQuickItem* fieldView = namedView(window, "TBDisplayed");
    ASSERT_NE(fieldView, nullptr);
    QQuickItem* input = findItem(fieldView, [](QQuickItem* i) { return i->inherits("QQuickTextInput"); });
    ASSERT_NE(input, nullptr);
    input->forceActiveFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen.controller->TBDisplayed->isEditing());
    for (QChar c : QStringLiteral("xy"))
        press(window, Qt::Key_X + (c.unicode() - 'x'), QString(c));
    ASSERT_EQ(screen.controller->TBDisplayed->text(), confirmed + "xy");

    press(window, Qt::Key_Escape);
    QCoreApplication::processEvents();

    EXPECT_FALSE(screen.controller->TBDisplayed->isEditing());
    EXPECT_FALSE(input->hasActiveFocus());
    EXPECT_EQ(screen.controller->TBDisplayed->text(), confirmed);
    EXPECT_EQ(input->property("text").toString(), confirmed) << "the field on screen shows it too";
    // The resting layout.
    EXPECT_EQ(screen.controller->emoone->alpha(), 0.0);
    EXPECT_EQ(screen.controller->tableView->alpha(), 1.0);
    EXPECT_EQ(screen.controller->l1Button->alpha(), 1.0);
    // Nothing saved, deleted or reordered; the lines stay as confirmed.
    EXPECT_EQ(documentNames(screen.platform), QStringList{"20200101-000000.txt"});
    EXPECT_EQ(fileBytes(screen.platform.documents() + "/20200101-000000.txt"), QByteArray("older"));
    EXPECT_EQ(screen.controller->doclist, QStringList{"20200101-000000.txt"});
    EXPECT_EQ(screen.controller->subScrollingLabel->text(), QString("Line one"));
    EXPECT_EQ(screen.controller->subScrollingLabel2->text(), QString("Line two"));
    EXPECT_EQ(screen.platform.reopenSettings()->stringForKey("TBDisplayed"), QString("Line one"));
    EXPECT_EQ(screen.platform.reopenSettings()->stringForKey("TBDisplayed2"), QString("Line two"));
}

INSTANTIATE_TEST_SUITE_P(OnEachLine, EscapeInterface, ::testing::Values(1, 2));
