/*
 * Gives the controller's library and table members bodies that do nothing or return a fixed value,
 * so the message table stays empty. MessageListTable.cpp defines the same table callbacks, so one
 * program can link only one of the two files.
 */
#include "mainscreen/ViewController.h"

namespace lumino {

void ViewController::updateDataInTable() {}
QString ViewController::currentDateandTime()
{
    // A null string, which also tests as empty.
    return {};
}
void ViewController::addStringToFileList(const QString&) {}
int ViewController::tableViewNumberOfRowsInSection(platform::TableView*, int)
{
    return 0;
}
platform::TableViewCell* ViewController::tableViewCellForRowAtIndexPath(platform::TableView*, platform::IndexPath)
{
    // With zero rows reported above, a table has no row to request a cell for.
    return nullptr;
}
void ViewController::tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView*, platform::EditingStyle,
                                                                  platform::IndexPath)
{
}
double ViewController::tableViewHeightForRowAtIndexPath(platform::TableView*, platform::IndexPath)
{
    return 44.4;
}
platform::EditingStyle ViewController::tableViewEditingStyleForRowAtIndexPath(platform::TableView*,
                                                                              platform::IndexPath)
{
    // The same answer for every row, whatever its index path.
    return platform::EditingStyle::Delete;
}
void ViewController::tableViewDidSelectRowAtIndexPath(platform::TableView*, platform::IndexPath) {}
void ViewController::selectCellSelectedPath(platform::TableViewCell*, bool, platform::IndexPath) {}
void ViewController::setCellBackColorColor(platform::TableViewCell*, const QColor&) {}
void ViewController::addButtonPressed(QObject*) {}

} // namespace lumino
