// The list of saved messages: row r shows doclist[n - 1 - r], so the last
// name of the listing is the top row. Drawing, selecting and deleting use the
// same mapping.

#include "MessageStore.h"

#include "mainscreen/ViewController.h"

namespace lumino {

namespace {

QColor evenRowColor()
{
    return QColor::fromRgbF(0.0f, 20.0f / 255.0f, 40.0f / 255.0f, 1.0f);
}

QColor oddRowColor()
{
    return QColor::fromRgbF(0.0f, 10.0f / 255.0f, 25.0f / 255.0f, 1.0f);
}

} // namespace

int ViewController::docIndexForRow(int row) const
{
    const int index = int(doclist.size()) - 1 - row;
    return (row >= 0 && index >= 0) ? index : -1;
}

int ViewController::tableViewNumberOfRowsInSection(platform::TableView*, int)
{
    return int(doclist.size());
}

platform::TableViewCell* ViewController::tableViewCellForRowAtIndexPath(platform::TableView*,
                                                                        platform::IndexPath indexPath)
{
    auto* cell = new platform::TableViewCell(platform::CellStyle::Value2, QStringLiteral("SimpleTableItem"));
    const int index = docIndexForRow(indexPath.row);
    platform::Label* detail = cell->detailTextLabel();
    if (index >= 0) {
        if (const std::optional<QString> text = messageStore().read(doclist.at(index)))
            detail->setText(*text);
    }
    detail->setFont(QStringLiteral("Verdana"), 15);
    detail->setTextColor(accentBlue());
    selectCellSelectedPath(cell, false, indexPath);
    cell->setBackgroundColor(Qt::transparent);
    cell->setSelectionStyle(1);
    cell->setSelectedBackgroundColor(Qt::transparent);
    return cell;
}

double ViewController::tableViewHeightForRowAtIndexPath(platform::TableView*, platform::IndexPath)
{
    return 44.4;
}

platform::EditingStyle ViewController::tableViewEditingStyleForRowAtIndexPath(platform::TableView*,
                                                                              platform::IndexPath)
{
    return platform::EditingStyle::Delete;
}

void ViewController::tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView* table,
                                                                  platform::EditingStyle,
                                                                  platform::IndexPath indexPath)
{
    const int index = docIndexForRow(indexPath.row);
    if (index < 0)
        return;
    const QString name = doclist.at(index);
    messageStore().remove(name);
    platform::TableView* t = table ? table : tableView;
    if (t) {
        t->beginUpdates();
        doclist.removeAt(index);
        t->deleteRowsAtIndexPaths({indexPath}, platform::RowAnimation::Automatic);
        t->reloadData();
        t->endUpdates();
    } else {
        doclist.removeAt(index);
    }
    logFileListCount();
}

void ViewController::tableViewDidSelectRowAtIndexPath(platform::TableView*, platform::IndexPath indexPath)
{
    const int index = docIndexForRow(indexPath.row);
    if (index < 0)
        return;
    TBDisplayed->setText(messageStore().read(doclist.at(index)).value_or(QString()));
    setDirection();
    if (SignLine* selected = selectedLine())
        selected->showText(TBDisplayed->text(), SignLine::FirstStep::WithTheTimer);
    if (tableView)
        tableView->reloadData();
}

void ViewController::selectCellSelectedPath(platform::TableViewCell* cell, bool, platform::IndexPath path)
{
    setCellBackColorColor(cell, path.row % 2 == 0 ? evenRowColor() : oddRowColor());
}

void ViewController::setCellBackColorColor(platform::TableViewCell* cell, const QColor& color)
{
    cell->setBackgroundColor(color);
    cell->contentView()->setBackgroundColor(color);
    for (platform::View* subview : cell->contentView()->subviews())
        subview->setBackgroundColor(color);
}

void ViewController::addButtonPressed(QObject*)
{
    if (!TBDisplayed->text().isEmpty())
        saveConfirmedText(TBDisplayed->text());
    if (view)
        view->endEditing(true);
}

} // namespace lumino
