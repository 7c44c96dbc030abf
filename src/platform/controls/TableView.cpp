/*
 * Connects a table to its data source and delegate through a list model that holds the row count
 * and a cache of cells by row. reloadData reads the count and drops the cache, and cells are
 * fetched again as rows ask for them. Between beginUpdates and endUpdates a reload is only noted,
 * and runs once at the outermost endUpdates. User gestures check the row and the visibility first,
 * then call the delegate or the data source.
 */
#include "TableView.h"

namespace platform {

TableViewCell::TableViewCell(CellStyle style, QString reuseIdentifier, QObject* parent)
    : View(parent), style_(style), reuseId_(std::move(reuseIdentifier))
{
    content_.addSubview(&textLabel_);
    content_.addSubview(&detailLabel_);
    addSubview(&content_);
}

class TableRowsModel : public QAbstractListModel {
public:
    enum Roles { CellRole = Qt::UserRole + 1, HeightRole };
    explicit TableRowsModel(TableView* table) : QAbstractListModel(table), table_(table) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The list is flat, so a valid parent, meaning one of the rows, has no children.
        return parent.isValid() ? 0 : count_;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= count_)
            return {};
        if (role == CellRole)
            return QVariant::fromValue<QObject*>(table_->cellForRow(index.row()));
        if (role == HeightRole)
            return table_->heightForRow(index.row());
        return {};
    }

    QHash<int, QByteArray> roleNames() const override
    {
        return {{CellRole, "cell"}, {HeightRole, "rowHeight"}};
    }

    // The rows the screen made stay, and ask again for their cells: a row
    // whose cell shows the same as before is not made or laid out anew. An
    // empty table starts afresh, with no current row.
    void reload()
    {
        // Done first, so that a row asking for its cell during the signals below gets a new one.
        clearCells();
        const int count =
            table_->dataSource_ ? std::max(0, table_->dataSource_->tableViewNumberOfRowsInSection(table_, 0)) : 0;
        if (count_ == 0) {
            beginResetModel();
            count_ = count;
            endResetModel();
            return;
        }
        // Going from 5 rows to 3 removes rows 3 and 4, then marks 0 to 2 as changed.
        if (count < count_) {
            beginRemoveRows({}, count, count_ - 1);
            count_ = count;
            endRemoveRows();
        } else if (count > count_) {
            beginInsertRows({}, count_, count - 1);
            count_ = count;
            endInsertRows();
        }
        if (count_ > 0)
            emit dataChanged(index(0), index(count_ - 1));
    }

    void removeRow(int row)
    {
        if (row < 0 || row >= count_)
            return;
        beginRemoveRows({}, row, row);
        // Later rows move up by one, so cells stored under the old numbers would no longer match.
        clearCells();
        --count_;
        endRemoveRows();
    }

    TableViewCell* cell(int row)
    {
        auto it = cells_.find(row);
        if (it != cells_.end())
            return it.value();
        if (!table_->dataSource_)
            return nullptr;
        TableViewCell* c = table_->dataSource_->tableViewCellForRowAtIndexPath(table_, {0, row});
        // The model becomes the parent and is itself a child of the table, so destroying the table
        // destroys the cells too.
        if (c)
            c->setParent(this);
        // A null result is stored too, so the data source is not asked again for that row until
        // the cache is cleared.
        cells_.insert(row, c);
        return c;
    }

    void clearCells()
    {
        // deleteLater keeps the cells alive until control returns to the event loop, so a reload
        // started from a cell's own handler does not destroy it mid-call.
        for (TableViewCell* c : std::as_const(cells_))
            if (c)
                c->deleteLater();
        cells_.clear();
    }

    int count_ = 0;

private:
    TableView* table_;
    QHash<int, TableViewCell*> cells_;
};

TableView::TableView(QObject* parent) : View(parent), model_(new TableRowsModel(this)) {}

TableView::~TableView() = default;

void TableView::reloadData()
{
    if (updateDepth_ > 0) {
        reloadPending_ = true;
        return;
    }
    model_->reload();
    ++reloadCount_;
    emit reloaded();
}

void TableView::beginUpdates()
{
    ++updateDepth_;
}

void TableView::endUpdates()
{
    if (updateDepth_ == 0)
        return;
    // With two nested begins, the first end only takes the depth from 2 to 1 and the second runs
    // the reload.
    if (--updateDepth_ == 0 && reloadPending_) {
        reloadPending_ = false;
        reloadData();
    }
}

void TableView::deleteRowsAtIndexPaths(const QList<IndexPath>& paths, RowAnimation)
{
    for (const IndexPath& p : paths)
        model_->removeRow(p.row);
}

int TableView::numberOfRows() const
{
    return model_->count_;
}

QAbstractItemModel* TableView::rows()
{
    return model_;
}

TableViewCell* TableView::cellForRow(int row)
{
    return model_->cell(row);
}

double TableView::heightForRow(int row)
{
    return delegate_ ? delegate_->tableViewHeightForRowAtIndexPath(this, {0, row}) : 44.0;
}

void TableView::userSelectRow(int row)
{
    if (row < 0 || row >= numberOfRows() || !isVisibleToUser())
        return;
    if (delegate_)
        delegate_->tableViewDidSelectRowAtIndexPath(this, {0, row});
}

void TableView::userDeleteRow(int row)
{
    if (row < 0 || row >= numberOfRows() || !isVisibleToUser() || !dataSource_)
        return;
    const EditingStyle style =
        delegate_ ? delegate_->tableViewEditingStyleForRowAtIndexPath(this, {0, row}) : EditingStyle::Delete;
    if (style != EditingStyle::Delete)
        return;
    // This only asks: the row goes when the data source calls deleteRowsAtIndexPaths or reloads
    // the table with fewer rows.
    dataSource_->tableViewCommitEditingStyleForRowAtIndexPath(this, style, {0, row});
}

} // namespace platform
