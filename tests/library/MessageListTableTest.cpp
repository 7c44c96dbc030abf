/*
 * Drives the saved message list through its table view and the main screen's controller. The
 * fixture writes three message files and two stored lines before it starts the screen, because the
 * first listing reads them. The tests then tap, delete or save, and compare the cells, the lines,
 * the stored settings, the library's names and the folder. The library lists names in ascending
 * order and the table shows them reversed, so row r of n stands for entry n - 1 - r. The last test
 * watches the item model behind the rows through the same changes.
 */
#include "LibraryTestSupport.h"

#include "mainscreen/ViewController.h"
#include "platform/SettingsStore.h"
#include "library/MessageLibrary.h"

#include <QAbstractItemModelTester>
#include <QLoggingCategory>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A later run's main screen with the saved messages A, B and C.
class MessageListTable : public ::testing::Test {
protected:
    MessageListTable()
    {
        screen.platform.settings->setString("AppOpenFirstTime", "1");
        // Both lines differ from the messages A, B and C, so a test can tell a line that was
        // replaced from one left alone.
        screen.platform.settings->setString("TBDisplayed", "line one");
        screen.platform.settings->setString("TBDisplayed2", "line two");
        QDir().mkpath(screen.platform.documents());
        writeFile(doc("20200101-000000.txt"), "A");
        writeFile(doc("20200101-000001.txt"), "B");
        writeFile(doc("20200101-000002.txt"), "C");
        screen.start();
        vc = screen.controller;
        table = vc->tableView;
    }
    QString doc(const QString& name) const { return screen.platform.documents() + u'/' + name; }
    // The row must exist, since the cell is used without a null check.
    QString rowText(int row) { return table->cellForRow(row)->detailTextLabel()->text(); }

    MainScreenHarness screen;
    lumino::ViewController* vc = nullptr;
    platform::TableView* table = nullptr;
};

} // namespace

TEST_F(MessageListTable, ShowsTheLastListedNameOnTop)
{
    EXPECT_EQ(vc->library().doclist(), (QStringList{"20200101-000000.txt", "20200101-000001.txt", "20200101-000002.txt"}));
    ASSERT_EQ(table->numberOfRows(), 3);
    // With three entries, row 0 is entry 3 - 1 - 0 = 2, the file 20200101-000002.txt, which holds
    // "C".
    EXPECT_EQ(rowText(0), QString("C"));
    EXPECT_EQ(rowText(1), QString("B"));
    EXPECT_EQ(rowText(2), QString("A"));
    EXPECT_TRUE(screen.platform.log.contains("the fileList is 3"));
}

TEST_F(MessageListTable, PaintsRowsByParity)
{
    // Rows 0 and 2 take the even colour and row 1 the odd one.
    const QColor even = QColor::fromRgbF(0, 20.0f / 255, 40.0f / 255, 1);
    const QColor odd = QColor::fromRgbF(0, 10.0f / 255, 25.0f / 255, 1);
    for (int row = 0; row < 3; ++row) {
        platform::TableViewCell* cell = table->cellForRow(row);
        const QColor expected = row % 2 == 0 ? even : odd;
        EXPECT_EQ(cell->contentView()->backgroundColor(), expected) << row;
        for (platform::View* sub : cell->contentView()->subviews())
            EXPECT_EQ(sub->backgroundColor(), expected) << row;
        // The cell itself is transparent; the colour comes from its content view and the views
        // inside that.
        EXPECT_EQ(cell->backgroundColor().alpha(), 0) << row;
        EXPECT_EQ(cell->cellStyle(), platform::CellStyle::Value2);
        EXPECT_EQ(cell->reuseIdentifier(), QString("SimpleTableItem"));
        // The message is shown by the detail label, so the main label has to stay empty.
        EXPECT_FALSE(cell->textLabel()->hasText());
        EXPECT_EQ(cell->detailTextLabel()->fontFamily(), QString("Verdana"));
        EXPECT_EQ(cell->detailTextLabel()->fontSize(), 15.0);
        EXPECT_EQ(cell->detailTextLabel()->textColor(), lumino::accentBlue());
        EXPECT_EQ(cell->selectionStyle(), 1);
        EXPECT_EQ(cell->selectedBackgroundColor().alpha(), 0);
        EXPECT_DOUBLE_EQ(table->heightForRow(row), 44.4);
        EXPECT_EQ(vc->tableViewEditingStyleForRowAtIndexPath(table, {0, row}), platform::EditingStyle::Delete);
    }
}

TEST_F(MessageListTable, TappingTheTopRowLoadsItIntoLine1)
{
    table->userSelectRow(0);
    EXPECT_EQ(vc->TBDisplayed->text(), QString("C"));
    EXPECT_EQ(vc->subScrollingLabel->text(), QString("C"));
    // Reading through a reopened store shows that the choice was stored and not just held by the
    // running screen.
    EXPECT_EQ(screen.platform.reopenSettings()->stringForKey("TBDisplayed"), QString("C"));
    EXPECT_EQ(vc->subScrollingLabel2->text(), QString("line two"));
}

TEST_F(MessageListTable, TappingARowWhileLine2IsSelectedChangesLine2Only)
{
    vc->l2Pressed(vc->l2Button);
    table->userSelectRow(2);
    EXPECT_EQ(vc->TBDisplayed->text(), QString("A"));
    EXPECT_EQ(vc->subScrollingLabel2->text(), QString("A"));
    auto stored = screen.platform.reopenSettings();
    EXPECT_EQ(stored->stringForKey("TBDisplayed2"), QString("A"));
    EXPECT_EQ(stored->stringForKey("TBDisplayed"), QString("line one"));
    EXPECT_EQ(vc->subScrollingLabel->text(), QString("line one"));
}

TEST_F(MessageListTable, DeletingTheBottomRowRemovesTheFirstListedFile)
{
    // Row 2 of three is entry 3 - 1 - 2 = 0, the oldest name.
    table->userDeleteRow(2);
    EXPECT_FALSE(QFile::exists(doc("20200101-000000.txt")));
    EXPECT_EQ(vc->library().doclist(), (QStringList{"20200101-000001.txt", "20200101-000002.txt"}));
    ASSERT_EQ(table->numberOfRows(), 2);
    EXPECT_EQ(rowText(0), QString("C"));
    EXPECT_EQ(rowText(1), QString("B"));
    // The delete is followed by a new count in the log, as its last line.
    EXPECT_EQ(screen.platform.log.lines.last(), QString("the fileList is 2"));
    // The lines are not touched by a delete.
    EXPECT_EQ(vc->TBDisplayed->text(), QString("line one"));
}

TEST_F(MessageListTable, AnUnreadableRowShowsNothingAndEmptiesTheLineWhenChosen)
{
    // The byte C3 opens a two-byte UTF-8 sequence, but 28 cannot continue one, so the file does
    // not decode. Its name sorts last, which puts it in row 0 after the new listing.
    writeFile(doc("20200101-000003.txt"), "\xC3\x28 broken");
    vc->updateDataInTable();
    EXPECT_FALSE(table->cellForRow(0)->detailTextLabel()->hasText());
    table->userSelectRow(0);
    EXPECT_EQ(vc->TBDisplayed->text(), QString());
    EXPECT_EQ(vc->subScrollingLabel->text(), QString());
    // Saving an empty text never takes the undecodable file for a copy.
    vc->addStringToFileList(" ");
    EXPECT_TRUE(QFile::exists(doc("20200101-000003.txt")));
}

TEST_F(MessageListTable, TheAddButtonWithAnEmptyFieldOnlyClosesTheKeyboard)
{
    vc->TBDisplayed->userBeginEditing();
    vc->TBDisplayed->userEditText(QString());
    // Taken just before the press, so that any file written or removed by it would show.
    const QStringList before = documentNames(screen.platform);
    vc->addButtonPressed(nullptr);
    EXPECT_FALSE(vc->TBDisplayed->isEditing());
    EXPECT_EQ(documentNames(screen.platform), before);
    // The editing layout stays until Done.
    EXPECT_EQ(vc->emoone->alpha(), 1.0);
    EXPECT_EQ(vc->tableView->alpha(), 0.0);
}

TEST_F(MessageListTable, TheAddButtonSavesWithoutRelisting)
{
    // The clock gives the saved file its name: this moment becomes 20240229-235958.txt.
    setLocalTime(screen.platform, QDate(2024, 2, 29), QTime(23, 59, 58));
    vc->TBDisplayed->userBeginEditing();
    // The same text as 20200101-000001.txt, so the save removes that file as an earlier copy.
    vc->TBDisplayed->userEditText("B");
    vc->addButtonPressed(nullptr);
    EXPECT_EQ(documentNames(screen.platform),
              (QStringList{"20200101-000000.txt", "20200101-000002.txt", "20240229-235958.txt"}));
    // The table still lists the old name until the next listing.
    EXPECT_TRUE(vc->library().doclist().contains("20200101-000001.txt"));
    // Reloading draws the rows from the old names again. Row 1 stands for 20200101-000001.txt,
    // whose file is gone, so it has no text.
    table->reloadData();
    EXPECT_FALSE(table->cellForRow(1)->detailTextLabel()->hasText());
    // Appearing lists the folder anew, and the new name sorts last and comes out on top.
    vc->viewWillAppear(true);
    EXPECT_EQ(rowText(0), QString("B"));
}

TEST_F(MessageListTable, ADeleteWhoseRemovalFailsStillRemovesTheRow)
{
    // Row 0 stands for this file; with it already gone, the delete below has nothing to remove.
    QFile::remove(doc("20200101-000002.txt"));
    table->userDeleteRow(0);
    EXPECT_EQ(vc->library().doclist(), (QStringList{"20200101-000000.txt", "20200101-000001.txt"}));
    // Rows that are not there are ignored.
    vc->tableViewCommitEditingStyleForRowAtIndexPath(table, platform::EditingStyle::Delete, {0, 5});
    vc->tableViewDidSelectRowAtIndexPath(table, {0, -1});
    // Rows 5 and -1 lie outside the two that are left, so neither call may change the list.
    EXPECT_EQ(vc->library().doclist().size(), 2);
}

// After a save the log holds one entry listing the folder's own entries in
// order: a folder inside it is one entry, whatever it holds, and a link is
// listed, never followed.
TEST_F(MessageListTable, ASaveLogsTheFolderAsOneEntry)
{
    // A listing that went into subfolders would add lines for deeper and inner.txt.
    QDir().mkpath(doc("sub.txt/deeper"));
    writeFile(doc("sub.txt/deeper/inner.txt"), "keep");
    ASSERT_TRUE(QFile::link(doc("sub.txt"), doc("link")));
    setLocalTime(screen.platform, QDate(2024, 2, 29), QTime(23, 59, 58));
    // Drops what the start logged, so the whole log can be compared with the one entry below.
    screen.platform.log.clear();
    vc->TBDisplayed->userBeginEditing();
    vc->TBDisplayed->userEditText("B");
    vc->addButtonPressed(nullptr);
    // The new file is in the list and 20200101-000001.txt is not: the entry is made after the save
    // has removed the earlier copy.
    const QString dump = QStringLiteral("(\n"
                                        "    \"20200101-000000.txt\",\n"
                                        "    \"20200101-000002.txt\",\n"
                                        "    \"20240229-235958.txt\",\n"
                                        "    \"link\",\n"
                                        "    \"sub.txt\"\n"
                                        ")");
    EXPECT_EQ(screen.platform.log.lines, QStringList{dump});
    EXPECT_EQ(screen.platform.log.categories, QStringList{QStringLiteral("lumino.library")});
}

namespace {

// Gathers what Qt's model checker reports.
QStringList modelTestReports;
// Qt takes a plain function here, which can capture nothing, so the reports go to a variable
// outside the test. Messages of other categories are dropped while it is installed, and the
// category may be null.
void gatherModelTestReports(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArray(context.category).startsWith("qt.modeltest"))
        modelTestReports.append(message);
}

} // namespace

// The list model the window draws the rows from keeps Qt's model rules
// through every change the list goes through: a save, a delete, bringing a
// deleted message back, a choice and a reload; and it always has the rows
// the library lists.
TEST_F(MessageListTable, TheRowsModelKeepsQtsModelRules)
{
    // The list outlives a single run of the test, so reports from a repeated run must not add up.
    modelTestReports.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("qt.modeltest.debug=false\nqt.modeltest.warning=true"));
    const QtMessageHandler previous = qInstallMessageHandler(gatherModelTestReports);
    QAbstractItemModel* rows = table->rows();
    {
        // In Warning mode a broken rule is logged and does not abort, so the handler can gather
        // it. The inner scope ends the tester before the handler is put back.
        QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::Warning);
        EXPECT_EQ(rows->rowCount(), 3);
        vc->addStringToFileList(QStringLiteral("D"));
        vc->updateDataInTable();
        EXPECT_EQ(rows->rowCount(), 4);
        // Created after the save and its listing, so it records the deletes alone.
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        table->userDeleteRow(0);
        EXPECT_EQ(rows->rowCount(), 3);
        ASSERT_GE(removed.count(), 1) << "a deleted row is told, not only counted again";
        // The signal carries the parent, the first row and the last row; argument 1 is the first
        // row removed.
        EXPECT_EQ(removed.first().at(1).toInt(), 0);
        // The bottom one of the three rows, so a removal at the end is checked as well as one at
        // the top.
        table->userDeleteRow(2);
        EXPECT_EQ(rows->rowCount(), 2);
        // Brings back one deleted message, so the count goes from 2 to 3.
        ASSERT_TRUE(vc->library().undoDelete());
        EXPECT_EQ(rows->rowCount(), 3);
        table->userSelectRow(1);
        vc->updateDataInTable();
        EXPECT_EQ(rows->rowCount(), vc->library().numberOfRows());
        // Deletes down to an empty list, so the model is also checked as its last row goes. The
        // loop ends because each delete shortens the library's list.
        while (vc->library().numberOfRows() > 0)
            table->userDeleteRow(0);
        EXPECT_EQ(rows->rowCount(), 0);
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_TRUE(modelTestReports.isEmpty()) << modelTestReports.join('\n').toStdString();
}
