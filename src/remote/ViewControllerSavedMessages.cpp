/*
 * Lists and deletes saved messages through the main screen's library. Both methods walk the rows
 * and map each to a document index, passing over rows whose index is negative.
 */
#include "ViewControllerSavedMessages.h"

#include "mainscreen/ViewController.h"
#include "library/MessageLibrary.h"
#include "library/MessageStore.h"

namespace lumino {

QList<SavedMessages::Message> ViewControllerSavedMessages::list() const
{
    MessageLibrary& library = vc_.library();
    MessageStore store = library.messageStore();
    QList<Message> messages;
    for (int row = 0; row < library.numberOfRows(); ++row) {
        const int index = library.docIndexForRow(row);
        if (index < 0)
            continue;
        const QString name = library.doclist().at(index);
        // When read gives nothing, the message is still listed, with an empty text.
        messages.append({name, store.read(name).value_or(QString())});
    }
    return messages;
}

SavedMessages::Removal ViewControllerSavedMessages::remove(const QString& name)
{
    MessageLibrary& library = vc_.library();
    for (int row = 0; row < library.numberOfRows(); ++row) {
        const int index = library.docIndexForRow(row);
        if (index >= 0 && library.doclist().at(index) == name) {
            vc_.tableViewCommitEditingStyleForRowAtIndexPath(vc_.tableView, platform::EditingStyle::Delete,
                                                             platform::IndexPath{0, row});
            // The store is listed afresh to see whether the file is really gone. Returning here
            // also ends the walk, whose rows the deletion may have shifted.
            return library.messageStore().list().contains(name) ? Removal::NotRemoved : Removal::Removed;
        }
    }
    return Removal::NotFound;
}

} // namespace lumino
