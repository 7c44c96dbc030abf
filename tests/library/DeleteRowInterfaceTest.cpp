// Deleting a saved message through the real QML list, offscreen: the swipe's
// red Delete button and the Delete key on the current row both remove the
// row's file and the row.

#include "support/QuickItems.h"
#include "support/WindowInput.h"
#include "LibraryTestSupport.h"

#include "mainscreen/ViewController.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "shell/MainWindow.h"
#include "mainscreen/MainScreen.h"
#include "library/MessageLibrary.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextDocumentFragment>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// The QML module is linked statically, so its plugin has to be named here; otherwise nothing
// refers to it, the linker may drop it, and the window's QML fails to load.
Q_IMPORT_QML_PLUGIN(LuminoPlugin)

namespace {

void settle()
{
    // Handling one event can queue others, such as a deferred layout, so several rounds run. No
    // time is waited for between them.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void click(QQuickWindow* window, QQuickItem* item)
{
    clickItem(window, item);
    settle();
}

QString rowText(QQuickItem* row)
{
    // The label holds rich text, so its markup is stripped before comparing. A row without a
    // content item gives a null string.
    QObject* text = row->property("contentItem").value<QObject*>();
    return text ? QTextDocumentFragment::fromHtml(text->property("text").toString()).toPlainText() : QString();
}

enum class Gesture { SwipeAndDeleteButton, DeleteKey };

class DeleteRowInterface : public ::testing::TestWithParam<Gesture> {
protected:
    void SetUp() override
    {
        // Must be set before start(), so the screen comes up as on a later run.
        screen.platform.settings->setString("AppOpenFirstTime", "1");
        QDir().mkpath(screen.platform.documents());
        // The names sort by date and the list puts the last one on top, so row 0 reads "third".
        writeFile(screen.platform.documents() + "/20200101-000000.txt", "first");
        writeFile(screen.platform.documents() + "/20200102-000000.txt", "second");
        writeFile(screen.platform.documents() + "/20200103-000000.txt", "third");
        screen.start();
        shell = std::make_unique<lumino::MainWindow>(*screen.platform.services, screen.screen, noAlerts, lumino::MainWindow::FullScreen::ServicesOwn);
        ASSERT_TRUE(shell->load()) << screen.platform.log.lines.join('\n').toStdString();
        window = shell->window();
        window->show();
        settle();
        QQuickItem* tableView = findItem(window->contentItem(), named("tableView"));
        ASSERT_NE(tableView, nullptr);
        list = findItem(tableView, [](QQuickItem* i) { return i->inherits("QQuickListView"); });
        ASSERT_NE(list, nullptr);
    }

    QQuickItem* row(int index)
    {
        // Rendering a frame makes the list create and place its row items; itemAtIndex gives null
        // for a row that has none yet.
        window->grabWindow();
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
        return item;
    }

    MainScreenHarness screen;
    platform::DesktopAlertPresenter noAlerts; // nothing here shows a dialog
    // Declared after the objects it is built from, so it is destroyed before them.
    std::unique_ptr<lumino::MainWindow> shell;
    QQuickWindow* window = nullptr;
    QQuickItem* list = nullptr;
};

} // namespace

TEST_P(DeleteRowInterface, RemovesTheRowsFileAndTheRow)
{
    QQuickItem* top = row(0);
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(rowText(top), QString("third"));

    if (GetParam() == Gesture::SwipeAndDeleteButton) {
        swipeLeft(window, top);
        settle();
        // Only a visible match counts, so a button hidden in the row before the swipe would not
        // pass.
        QQuickItem* button = findItem(top, named("deleteButton"), Visibility::VisibleOnly);
        ASSERT_NE(button, nullptr) << "the swipe shows the Delete button";
        click(window, button);
    } else {
        click(window, top); // the row becomes the current one
        // The window passes keys on to the item with focus, which is why the row is clicked first.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &up);
        settle();
    }

    const std::string kept = "20200101-000000.txt,20200102-000000.txt";
    EXPECT_EQ(documentNames(screen.platform).join(',').toStdString(), kept) << "the top row's file is gone";
    // The library's list has to agree with the folder, and the view's count with both.
    EXPECT_EQ(screen.controller->library().doclist().join(',').toStdString(), kept);
    EXPECT_EQ(list->property("count").toInt(), 2);
    // Looked up anew, since the item in top may have gone with its row.
    QQuickItem* newTop = row(0);
    ASSERT_NE(newTop, nullptr);
    EXPECT_EQ(rowText(newTop), QString("second"));
}

INSTANTIATE_TEST_SUITE_P(EachWay, DeleteRowInterface,
                         ::testing::Values(Gesture::SwipeAndDeleteButton, Gesture::DeleteKey),
                         [](const ::testing::TestParamInfo<Gesture>& info) {
                             // These become test name suffixes, as in
                             // EachWay/DeleteRowInterface.RemovesTheRowsFileAndTheRow/DeleteKey,
                             // so only letters, digits and underscores will do.
                             return info.param == Gesture::SwipeAndDeleteButton ? std::string("SwipeAndButton")
                                                                                : std::string("DeleteKey");
                         });
