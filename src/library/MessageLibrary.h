#pragma once
// The message library as the main screen shows it: the list of saved file
// names (`doclist`), the saved texts it remembers between saves, saving a
// confirmed text, and the table's rows (the controller's table callbacks
// forward here). Row r shows doclist[n - 1 - r], so the last name of the
// listing is the top row; drawing, choosing and deleting use that mapping.
//
//   MessageLibrary library({files, log, runLoop, alerts}, {onChosen});
//   library.attach({tableView, TBDisplayed, view});   // once the description made them
//   library.saveConfirmedText(text);   // an alert tells when it cannot be saved
//   library.updateDataInTable();       // lists the folder, reloads the table
//   library.doclist().size();          // the number of saved messages

#include "MessageStore.h"

#include "platform/controls/TableView.h"

#include <QColor>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

namespace platform {
class AlertPresenter;
class FileManager;
class Log;
class RunLoop;
class TextField;
class View;
} // namespace platform

namespace lumino {

// Who is told that a confirmed text could not be saved (saveConfirmedText).
enum class SaveFailureReport { Alert, Caller };

class MessageLibrary {
public:
    struct Services {
        platform::FileManager& files;
        platform::Log& log;
        platform::RunLoop& runLoop;
        platform::AlertPresenter& alerts;
    };
    // The main screen's views it reads and reloads.
    struct Outlets {
        platform::TableView* tableView = nullptr;
        platform::TextField* TBDisplayed = nullptr;
        platform::View* view = nullptr;
    };
    struct Hooks {
        // A saved message was chosen: it is in the text field now.
        std::function<void()> messageChosen;
    };
    MessageLibrary(Services services, Hooks hooks);
    void attach(const Outlets& outlets) { outlets_ = outlets; }

    const QStringList& doclist() const { return doclist_; }

    // --- Saving (MessageLibrary.cpp) ------------------------------------------
    // The store over the documents folder.
    MessageStore messageStore();
    void updateDataInTable();
    QString currentDateandTime();
    // Saves as the store does (MessageStore::save); false when nothing could
    // be written, with `error`, when given, saying why. The first run's
    // sample messages are saved with `samples` Yes.
    bool addStringToFileList(const QString& text, QString* error = nullptr,
                             MessageStore::Samples samples = MessageStore::Samples::No);
    // Saves a text someone confirmed (Done, the add button, a request) and
    // answers why it could not be saved, or nothing when it was. The one who
    // confirmed it is told: the person at the window by an alert, or, with
    // SaveFailureReport::Caller, the code that confirmed it on someone's
    // behalf, which reads the answer.
    using SaveFailureReport = lumino::SaveFailureReport;
    QString saveConfirmedText(const QString& text, SaveFailureReport report = SaveFailureReport::Alert);
    // The add button: saves the field's text, if any, and ends the editing.
    void addButtonPressed();
    // The log line "the fileList is N" for the current list.
    void logFileListCount();

    // --- The table (MessageListTable.cpp) -------------------------------------
    // The `doclist` index that table row `row` shows, or -1 when there is none.
    int docIndexForRow(int row) const;
    int numberOfRows() const { return int(doclist_.size()); }
    platform::TableViewCell* cellForRow(platform::IndexPath indexPath);
    // Deletes the row's file and the row. What the file held is kept for
    // as long as the app runs, so that undoDelete can bring it back.
    void deleteRow(platform::TableView* table, platform::IndexPath indexPath);
    // Writes the last deleted message back under its own name, with the
    // same bytes, so it takes its place in the list again; the one deleted
    // before it is next. False when none is left to bring back, or when it
    // cannot be written (an alert says why, and it stays to be tried again).
    bool undoDelete();
    int deletedCount() const { return int(deleted_.size()); }
    // Puts the row's text into the field and tells messageChosen.
    void chooseRow(platform::IndexPath indexPath);
    void selectCellSelectedPath(platform::TableViewCell* cell, bool selected, platform::IndexPath path);
    static void setCellBackColorColor(platform::TableViewCell* cell, const QColor& color);

private:
    Services services_;
    Outlets outlets_;
    Hooks hooks_;
    QStringList doclist_;
    std::shared_ptr<MessageTextCache> messageTexts_;
    struct Deleted {
        QString name;
        QByteArray bytes;
    };
    QList<Deleted> deleted_;
};

} // namespace lumino
