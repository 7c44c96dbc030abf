#pragma once
// The saved messages as a remote sees them: listed newest first, and
// deleted one at a time as a person deletes a row of the list.
// ViewControllerSavedMessages works on the real main screen's list.

#include <QList>
#include <QString>

namespace lumino {

class SavedMessages {
public:
    struct Message {
        QString name; // the file's name, which identifies it
        QString text;
    };
    virtual ~SavedMessages() = default;
    // Newest first, as the list's rows show them.
    virtual QList<Message> list() const = 0;
    enum class Removal { Removed, NotFound, NotRemoved };
    // NotRemoved: the file is still there (the folder refused); the log says why.
    virtual Removal remove(const QString& name) = 0;
};

} // namespace lumino
