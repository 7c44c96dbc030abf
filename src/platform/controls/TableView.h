#pragma once
// A one-section table that asks its data source for rows and tells its
// delegate about selection and swipe-to-delete.
//
// The screen shows the rows through `rows()`, a list model that asks the data
// source for a row's cell only when the row is drawn; `reloadData` drops the
// cells made so far, and the rows on the screen ask again for theirs.

#include "View.h"
#include "Label.h"

#include <QAbstractListModel>
#include <QHash>

namespace platform {

struct IndexPath {
    int section = 0;
    int row = 0;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
};

enum class CellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class EditingStyle { None = 0, Delete = 1, Insert = 2 };
enum class RowAnimation { Fade = 0, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };

// A table row: a title label, a detail label and a content view that holds them.
class TableViewCell : public View {
    Q_OBJECT
    Q_PROPERTY(platform::Label* textLabel READ textLabel CONSTANT)
    Q_PROPERTY(platform::Label* detailTextLabel READ detailTextLabel CONSTANT)
    Q_PROPERTY(platform::View* contentView READ contentView CONSTANT)
    Q_PROPERTY(int selectionStyle READ selectionStyle CONSTANT)
    Q_PROPERTY(QColor selectedBackgroundColor READ selectedBackgroundColor CONSTANT)
public:
    TableViewCell(CellStyle style, QString reuseIdentifier, QObject* parent = nullptr);
    QString kind() const override { return QStringLiteral("TableViewCell"); }

    CellStyle cellStyle() const { return style_; }
    QString reuseIdentifier() const { return reuseId_; }
    Label* textLabel() { return &textLabel_; }
    Label* detailTextLabel() { return &detailLabel_; }
    View* contentView() { return &content_; }
    // 0 none, 1 blue, 2 grey, 3 default.
    int selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(int s) { selectionStyle_ = s; }
    // The background shown while the row is selected.
    QColor selectedBackgroundColor() const { return selectedBackground_; }
    void setSelectedBackgroundColor(const QColor& c) { selectedBackground_ = c; }

private:
    CellStyle style_;
    QString reuseId_;
    View content_;
    Label textLabel_;
    Label detailLabel_;
    int selectionStyle_ = 3;
    QColor selectedBackground_ = QColor(217, 217, 217);
};

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int tableViewNumberOfRowsInSection(TableView* tableView, int section) = 0;
    // A new cell for the row; the table takes ownership.
    virtual TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, IndexPath indexPath) = 0;
    virtual void tableViewCommitEditingStyleForRowAtIndexPath(TableView* tableView, EditingStyle style,
                                                              IndexPath indexPath) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual double tableViewHeightForRowAtIndexPath(TableView* tableView, IndexPath indexPath) = 0;
    virtual EditingStyle tableViewEditingStyleForRowAtIndexPath(TableView* tableView, IndexPath indexPath) = 0;
    virtual void tableViewDidSelectRowAtIndexPath(TableView* tableView, IndexPath indexPath) = 0;
};

class TableRowsModel;

class TableView : public View {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
    Q_PROPERTY(int reloadCount READ reloadCount NOTIFY reloaded)
public:
    explicit TableView(QObject* parent = nullptr);
    ~TableView() override;
    QString kind() const override { return QStringLiteral("TableView"); }

    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    TableViewDataSource* dataSource() const { return dataSource_; }
    TableViewDelegate* delegate() const { return delegate_; }

    void reloadData();
    void beginUpdates();
    void endUpdates();
    void deleteRowsAtIndexPaths(const QList<IndexPath>& paths, RowAnimation animation);
    int numberOfRows() const;
    int reloadCount() const { return reloadCount_; }

    QAbstractItemModel* rows();
    // The cell the table holds for a row, asking the data source when it has none.
    TableViewCell* cellForRow(int row);
    double heightForRow(int row);

    // The user's gestures.
    Q_INVOKABLE void userSelectRow(int row);
    Q_INVOKABLE void userDeleteRow(int row);

signals:
    void reloaded();

private:
    friend class TableRowsModel;
    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    TableRowsModel* model_ = nullptr;
    int reloadCount_ = 0;
    int updateDepth_ = 0;
    bool reloadPending_ = false;
};

} // namespace platform
