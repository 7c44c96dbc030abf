// Drives the real QML interface offscreen: typing into the text field and
// pressing Enter saves the text and shows it as the table's top row.

#include "support/QuickItems.h"
#include "support/WindowInput.h"
#include "LibraryTestSupport.h"

#include "mainscreen/ViewController.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "shell/MainWindow.h"
#include "mainscreen/MainScreen.h"
#include "library/MessageLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextDocumentFragment>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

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

// The main screen on a data folder past its first start (no sample
// messages) and the real window on it, shown, with the text field and the
// editor inside it. A test puts its settings and files in `screen.platform`
// before it opens the window.
class TypingWindow {
protected:
    TypingWindow()
    {
        screen.platform.settings->setString("AppOpenFirstTime", "1");
        QDir().mkpath(screen.platform.documents());
    }

    // Starts the main screen, then opens the window on it.
    void open()
    {
        screen.start();
        openWindow();
    }

    // Opens the window on the started main screen.
    void openWindow()
    {
        shell = std::make_unique<lumino::MainWindow>(*screen.platform.services, screen.screen, noAlerts,
                                                     lumino::MainWindow::FullScreen::ServicesOwn);
        ASSERT_TRUE(shell->load()) << screen.platform.log.lines.join('\n').toStdString();
        window = shell->window();
        window->show();
        QCoreApplication::processEvents();
        fieldView = namedView(window, "TBDisplayed");
        ASSERT_NE(fieldView, nullptr);
        input = findItem(fieldView, [](QQuickItem* i) { return i->inherits("QQuickTextEdit"); });
        ASSERT_NE(input, nullptr);
    }

    // Gives the editor the keyboard focus.
    void focusField()
    {
        input->forceActiveFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(input->hasActiveFocus());
    }

    // Takes away what the field holds, as select-all and Backspace do.
    void clearField()
    {
        QMetaObject::invokeMethod(input, "selectAll");
        press(window, Qt::Key_Backspace);
    }

    MainScreenHarness screen;
    platform::DesktopAlertPresenter noAlerts; // nothing here shows a dialog
    std::unique_ptr<lumino::MainWindow> shell;
    QQuickWindow* window = nullptr;
    QQuickItem* fieldView = nullptr; // the field
    QQuickItem* input = nullptr;     // its editor
};

class TypingInterface : public ::testing::Test, protected TypingWindow {};

} // namespace

TEST_F(TypingInterface, EnterInTheFieldSavesTheTextAsTheTopRow)
{
    writeFile(screen.platform.documents() + "/20200101-000000.txt", "older");
    ASSERT_NO_FATAL_FAILURE(open());

    ASSERT_NO_FATAL_FAILURE(focusField());
    EXPECT_TRUE(screen.controller->TBDisplayed->isEditing());
    EXPECT_EQ(screen.controller->emoone->alpha(), 1.0);

    clearField();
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

// A line longer than a message, pasted into the field, is cut at 4,000
// code units (not inside an emoji) with a notice on screen; typing past the
// end adds nothing; confirmed, the text the line shows is the one the
// settings keep for the next start.
TEST_F(TypingInterface, APastedLineLongerThanAMessageIsCutWithANotice)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(focusField());
    clearField();

    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString pasted = QString(3999, u'x') + smile + QStringLiteral(" and more");
    QMetaObject::invokeMethod(input, "insert", Q_ARG(int, 0), Q_ARG(QString, pasted));
    QCoreApplication::processEvents();
    const QString kept = QString(3999, u'x'); // the emoji would end past 4,000
    EXPECT_EQ(screen.controller->TBDisplayed->text(), kept);
    EXPECT_EQ(input->property("text").toString(), kept);
    QQuickItem* notice = findItem(fieldView, named(QStringLiteral("textFieldLengthNotice")));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());

    press(window, Qt::Key_A, QStringLiteral("a"));
    press(window, Qt::Key_B, QStringLiteral("b"));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.controller->TBDisplayed->text(), kept + u'a');
    EXPECT_EQ(input->property("text").toString(), kept + u'a');
    EXPECT_TRUE(notice->isVisible());

    press(window, Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.controller->subScrollingLabel->text(), kept + u'a');
    screen.platform.settings->synchronize();
    EXPECT_EQ(screen.platform.reopenSettings()->stringForKey("TBDisplayed"), kept + u'a');

    // A text that fits takes the notice away.
    QMetaObject::invokeMethod(input, "remove", Q_ARG(int, 0), Q_ARG(int, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.controller->TBDisplayed->text(), QString(3998, u'x') + u'a');
    EXPECT_FALSE(notice->isVisible());
}

// The field shows what its model holds and hands each edit to it: a pasted
// line break becomes a space with the caret left where it was, and a text
// set from code after typing (a line button) still reaches the editor, with
// the caret at its end.
TEST_F(TypingInterface, TheEditorFollowsTheFieldAndHandsItEachEdit)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(focusField());
    clearField();
    press(window, Qt::Key_Z, QStringLiteral("z"));

    struct Case {
        QString pasted;
        QString kept;
    };
    // Pasted in front of the caret, which stays after the "z".
    for (const Case& c : {Case{QStringLiteral("ab\ncd"), QStringLiteral("ab cdz")},
                          Case{QStringLiteral("\n\n"), QStringLiteral("  ab cdz")}}) {
        SCOPED_TRACE(c.pasted.toStdString());
        QMetaObject::invokeMethod(input, "insert", Q_ARG(int, 0), Q_ARG(QString, c.pasted));
        QCoreApplication::processEvents();
        EXPECT_EQ(screen.controller->TBDisplayed->text(), c.kept);
        EXPECT_EQ(input->property("text").toString(), c.kept);
        EXPECT_EQ(input->property("cursorPosition").toInt(), c.kept.size()) << "the caret stays";
    }

    screen.controller->TBDisplayed->setText(QStringLiteral("From code"));
    QCoreApplication::processEvents();
    EXPECT_EQ(input->property("text").toString(), QStringLiteral("From code"));
    EXPECT_EQ(input->property("cursorPosition").toInt(), 9);
    press(window, Qt::Key_Exclam, QStringLiteral("!"));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.controller->TBDisplayed->text(), QStringLiteral("From code!"));
}

namespace {

// The rows, inside `area` of `picture`, that hold any pixel far from the
// ground colour at the area's left edge.
std::pair<int, int> inkRows(const QImage& picture, QRect area)
{
    const QColor ground(picture.pixel(area.left() + 3, area.center().y()));
    int top = -1;
    int bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(picture.pixel(x, y));
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                    + std::abs(c.blue() - ground.blue()) > 150) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    return {top, bottom};
}

} // namespace

// Emoji chosen from the palettes show in colour in the field, as the list
// and the sign draw them, and the line sits in the middle of the field.
TEST_F(TypingInterface, EmojiInTheFieldAreInColourAndTheLineIsCentred)
{
    ASSERT_NO_FATAL_FAILURE(open());

    // Focused the way a user does it: a click on the field.
    clickItem(window, fieldView);
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen.controller->TBDisplayed->isEditing());
    screen.platform.clock().advanceBy(500ms); // the editing layout fades in
    QCoreApplication::processEvents();
    screen.controller->TBDisplayed->userEditText(QStringLiteral("Go "));
    // 😃 and ❤ from the first palette, ⚽ and ⚾ from the second, by click.
    for (const auto& [palette, segment] : {std::pair{"emoone", 0}, std::pair{"emoone", 4}, std::pair{"emotwo", 5},
                                           std::pair{"emotwo", 8}}) {
        QQuickItem* row = namedView(window, palette);
        ASSERT_NE(row, nullptr);
        const double width = row->width() / 9;
        clickAt(window, row, QPointF(width * (segment + 0.5), row->height() / 2));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(screen.controller->TBDisplayed->text(), QStringLiteral(u"Go \U0001F603\u2764\u26BD\u26BE"));

    const QImage shot = window->grabWindow();
    const QString folder = qEnvironmentVariable("LUMINO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        shot.save(folder + QStringLiteral("/editing-emoji.png"));
    }
    const QRectF box = fieldView->mapRectToScene(QRectF(0, 0, fieldView->width(), fieldView->height()));
    const double dpr = shot.devicePixelRatio();
    const QRect area = QRect(int(box.x() * dpr), int(box.y() * dpr), int(box.width() * dpr), int(box.height() * dpr))
                           .adjusted(4, 4, -4, -4);
    int colourful = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(shot.pixel(x, y));
            colourful += c.hsvSaturation() > 120 && c.value() > 120 && c.hsvHue() >= 0 && c.hsvHue() < 70;
        }
    // The yellow face and the red heart: an outline in the text colour has neither.
    EXPECT_GT(colourful, 150);

    const auto [top, bottom] = inkRows(shot, area);
    ASSERT_GE(top, 0);
    const int above = top - area.top();
    const int below = area.bottom() - bottom;
    EXPECT_LE(std::abs(above - below), 4) << "ink from row " << top << " to " << bottom << " in " << area.top()
                                          << "..." << area.bottom();
}

// Escape in the editing layout cancels: whatever was typed goes, the field
// shows the selected line's confirmed text again, and the library, the
// stored lines and the previews are as they were. The line's message need
// not be in the library (it may have been deleted); it is not saved again.
namespace {
class EscapeInterface : public ::testing::TestWithParam<int>, protected TypingWindow {};
} // namespace

TEST_P(EscapeInterface, CancelsTheEditingLayoutAndSavesNothing)
{
    const int line = GetParam();
    screen.platform.settings->setString("TBDisplayed", "Line one");
    screen.platform.settings->setString("TBDisplayed2", "Line two");
    writeFile(screen.platform.documents() + "/20200101-000000.txt", "older");
    screen.start();
    if (line == 2)
        screen.controller->l2Pressed(nullptr);
    const QString confirmed = line == 2 ? QString("Line two") : QString("Line one");
    ASSERT_NO_FATAL_FAILURE(openWindow());

    ASSERT_NO_FATAL_FAILURE(focusField());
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
    EXPECT_EQ(screen.controller->library().doclist(), QStringList{"20200101-000000.txt"});
    EXPECT_EQ(screen.controller->subScrollingLabel->text(), QString("Line one"));
    EXPECT_EQ(screen.controller->subScrollingLabel2->text(), QString("Line two"));
    EXPECT_EQ(screen.platform.reopenSettings()->stringForKey("TBDisplayed"), QString("Line one"));
    EXPECT_EQ(screen.platform.reopenSettings()->stringForKey("TBDisplayed2"), QString("Line two"));
}

INSTANTIATE_TEST_SUITE_P(OnEachLine, EscapeInterface, ::testing::Values(1, 2));
