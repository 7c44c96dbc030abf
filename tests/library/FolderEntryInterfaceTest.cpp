// Folders in the documents folder, met through the real window: a folder
// named like a message shows no row, and a row whose file became a folder
// is deleted with a click and the Delete key without touching the folder.

#include "support/QuickItems.h"
#include "LibraryTestSupport.h"

#include "mainscreen/ViewController.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "shell/MainWindow.h"
#include "mainscreen/MainScreen.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTextDocumentFragment>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// Names the statically linked plugin so that the linker keeps it; the window's QML needs its
// module to load.
Q_IMPORT_QML_PLUGIN(LuminoPlugin)

namespace {

class FolderEntryInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen.platform.settings->setString("AppOpenFirstTime", "1");
        QDir().mkpath(screen.platform.documents());
        writeFile(doc("20200101-000000.txt"), "older");
        // The later name sorts last and so lies on top: "newer" is row 0 and "older" row 1.
        writeFile(doc("20200101-000001.txt"), "newer");
        // A folder named like a message, holding a file of its own.
        QDir().mkpath(doc("sub.txt"));
        // The inner file shows whether the folder was left whole or was emptied or made again.
        writeFile(doc("sub.txt/inner.txt"), "keep");
        screen.start();
        shell = std::make_unique<lumino::MainWindow>(*screen.platform.services, screen.screen, noAlerts, lumino::MainWindow::FullScreen::ServicesOwn);
        ASSERT_TRUE(shell->load()) << screen.platform.log.lines.join('\n').toStdString();
        window = shell->window();
        window->show();
        QCoreApplication::processEvents();
        QQuickItem* table = findItem(window->contentItem(), named("tableView"));
        ASSERT_NE(table, nullptr);
        list = findItem(table, [](QQuickItem* i) { return i->inherits("QQuickListView"); });
        ASSERT_NE(list, nullptr);
    }

    QString doc(const QString& name) const { return screen.platform.documents() + u'/' + name; }
    int rowsOnScreen() const { return list->property("count").toInt(); }
    QQuickItem* row(int index) const
    {
        // Stays null when the list has no item at the index. rowText() then answers "<no row>", so
        // a missing row fails as a text mismatch and not as a crash.
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
        return item;
    }
    QString rowText(int index) const
    {
        QQuickItem* item = row(index);
        QObject* text = item ? item->property("contentItem").value<QObject*>() : nullptr;
        return text ? QTextDocumentFragment::fromHtml(text->property("text").toString()).toPlainText()
                    : QStringLiteral("<no row>");
    }
    void click(QQuickItem* item)
    {
        // The click needs window coordinates, so the item's centre is mapped to the scene. The
        // item must not be null.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        QCoreApplication::processEvents();
    }
    void pressDelete()
    {
        // Sent to the window, which hands it to the item with focus, so a row has to be clicked
        // beforehand.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &up);
        QCoreApplication::processEvents();
    }

    MainScreenHarness screen;
    platform::DesktopAlertPresenter noAlerts; // nothing here shows a dialog
    std::unique_ptr<lumino::MainWindow> shell;
    QQuickWindow* window = nullptr;
    QQuickItem* list = nullptr;
};

} // namespace

TEST_F(FolderEntryInterface, AFolderNamedLikeAMessageShowsNoRow)
{
    // Three names in the folder end in .txt, but sub.txt is a folder and gets no row.
    ASSERT_EQ(rowsOnScreen(), 2);
    EXPECT_EQ(rowText(0), QString("newer"));
    EXPECT_EQ(rowText(1), QString("older"));

    // Deleting every row through the window leaves the folder whole.
    for (int left = 2; left > 0; --left) {
        // The row is looked up on each turn because the last delete may have destroyed its item.
        // The count goes from 2 to 1 to 0.
        click(row(0));
        pressDelete();
        EXPECT_EQ(rowsOnScreen(), left - 1);
    }
    EXPECT_FALSE(QFile::exists(doc("20200101-000000.txt")));
    EXPECT_FALSE(QFile::exists(doc("20200101-000001.txt")));
    // If the file were gone, fileBytes() would give "<missing>" here.
    EXPECT_EQ(fileBytes(doc("sub.txt/inner.txt")), QByteArray("keep"));
}

TEST_F(FolderEntryInterface, DeletingARowWhoseFileBecameAFolderKeepsTheFolder)
{
    // Between the listing and the delete, the top row's file turns into a folder.
    ASSERT_TRUE(QFile::remove(doc("20200101-000001.txt")));
    // Works only once the file is removed, as a file of that name would block the folder. The
    // nested level would expose a removal that goes into subfolders.
    QDir().mkpath(doc("20200101-000001.txt/deeper"));
    writeFile(doc("20200101-000001.txt/deeper/inner.txt"), "keep");

    // Nothing has asked for a new listing, so row 0 still stands for the name that is now a
    // folder.
    click(row(0));
    pressDelete();
    EXPECT_EQ(rowsOnScreen(), 1);
    EXPECT_EQ(rowText(0), QString("older"));
    EXPECT_EQ(fileBytes(doc("20200101-000001.txt/deeper/inner.txt")), QByteArray("keep"));
    // The failed removal is logged, yet the row goes all the same.
    EXPECT_TRUE(screen.platform.log.contains("could not remove the message 20200101-000001.txt"));
    // The neighbouring message must not be removed in the folder's place.
    EXPECT_EQ(fileBytes(doc("20200101-000000.txt")), QByteArray("older"));
}
