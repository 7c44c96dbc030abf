// The list of saved messages: row r shows doclist_[n - 1 - r], so the last
// name of the listing is the top row. Drawing, selecting and deleting use the
// same mapping.

#include "MessageLibrary.h"

#include "platform/AlertView.h"
#include "platform/FileManager.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/controls/TextField.h"
#include "settings/AccentColour.h"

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

// Counts back from the end of the list: with three names, row 0 gives index 2, row 2 gives 0 and
// row 3 gives -1. The row is tested as well because row -1 would give index 3, one past the end.
int MessageLibrary::docIndexForRow(int row) const
{
    const int index = int(doclist_.size()) - 1 - row;
    return (row >= 0 && index >= 0) ? index : -1;
}

platform::TableViewCell* MessageLibrary::cellForRow(platform::IndexPath indexPath)
{
    auto* cell = new platform::TableViewCell(platform::CellStyle::Value2, QStringLiteral("SimpleTableItem"));
    const int index = docIndexForRow(indexPath.row);
    platform::Label* detail = cell->detailTextLabel();
    if (index >= 0) {
        // A file that cannot be read or decoded leaves the label's text unset, but the row still
        // gets its cell.
        if (const std::optional<QString> text = messageStore().read(doclist_.at(index)))
            detail->setText(*text);
    }
    detail->setFont(QStringLiteral("Verdana"), 15);
    detail->setTextColor(accentBlue());
    selectCellSelectedPath(cell, false, indexPath);
    // Replaces the stripe colour just set on the cell itself, while the content view keeps it.
    // Placed before the striping call, this would be overwritten.
    cell->setBackgroundColor(Qt::transparent);
    cell->setSelectionStyle(1);
    cell->setSelectedBackgroundColor(Qt::transparent);
    return cell;
}

void MessageLibrary::deleteRow(platform::TableView* table, platform::IndexPath indexPath)
{
    const int index = docIndexForRow(indexPath.row);
    if (index < 0)
        return;
    const QString name = doclist_.at(index);
    MessageStore store = messageStore();
    // The bytes must be read before the file goes. They are kept undecoded, so even a file that is
    // not valid UTF-8 can be restored.
    const std::optional<QByteArray> bytes = services_.files.contentsAtPath(store.pathOf(name));
    if (store.remove(name) && bytes)
        deleted_.append({name, *bytes});
    platform::TableView* t = table ? table : outlets_.tableView;
    if (t) {
        t->beginUpdates();
        // The list shrinks before the table takes the row out, so a row count asked for from then
        // on already leaves it out.
        doclist_.removeAt(index);
        t->deleteRowsAtIndexPaths({indexPath}, platform::RowAnimation::Automatic);
        // Stripes follow the row number, so rows that move up by one need the other colour.
        t->reloadData();
        t->endUpdates();
    } else {
        doclist_.removeAt(index);
    }
    logFileListCount();
}

bool MessageLibrary::undoDelete()
{
    if (deleted_.isEmpty())
        return false;
    // A reference into the list, valid only until removeLast below, so the log line has to come
    // first.
    const Deleted& last = deleted_.last();
    const QString path = messageStore().pathOf(last.name);
    QString error;
    // A file that has taken the name since is not overwritten. The entry then stays last, and
    // older deletions wait behind it.
    if (services_.files.fileExists(path))
        error = QStringLiteral("a file named %1 is there again").arg(last.name);
    else if (!services_.files.writeAtomically(path, last.bytes, &error) && error.isEmpty())
        error = QStringLiteral("%1 could not be written").arg(last.name);
    else
        error.clear();
    if (!error.isEmpty()) {
        services_.alerts.show(new platform::AlertView(
            QStringLiteral("Message not restored"),
            QStringLiteral("The deleted message could not be brought back: %1.").arg(error), nullptr,
            QStringLiteral("OK"), {}));
        return false;
    }
    services_.log.write(platform::lcLibrary(), QStringLiteral("brought back %1").arg(last.name));
    deleted_.removeLast();
    updateDataInTable();
    return true;
}

void MessageLibrary::chooseRow(platform::IndexPath indexPath)
{
    const int index = docIndexForRow(indexPath.row);
    if (index < 0)
        return;
    // A file that cannot be read empties the field, and messageChosen is still called.
    outlets_.TBDisplayed->setText(messageStore().read(doclist_.at(index)).value_or(QString()));
    if (hooks_.messageChosen)
        hooks_.messageChosen();
    if (outlets_.tableView)
        outlets_.tableView->reloadData();
}

// The selected flag is ignored; the colour depends on the row alone.
void MessageLibrary::selectCellSelectedPath(platform::TableViewCell* cell, bool, platform::IndexPath path)
{
    setCellBackColorColor(cell, path.row % 2 == 0 ? evenRowColor() : oddRowColor());
}

void MessageLibrary::setCellBackColorColor(platform::TableViewCell* cell, const QColor& color)
{
    cell->setBackgroundColor(color);
    cell->contentView()->setBackgroundColor(color);
    // Reaches direct subviews only, and only those already added.
    for (platform::View* subview : cell->contentView()->subviews())
        subview->setBackgroundColor(color);
}

} // namespace lumino
