#pragma once
// SavedMessages on the real main screen: the list's rows in order, and a
// deletion made as the list's swipe-and-delete makes it, so the list on the
// screen loses the row too.

#include "SavedMessages.h"

namespace lumino {

class ViewController;

class ViewControllerSavedMessages final : public SavedMessages {
public:
    explicit ViewControllerSavedMessages(ViewController& controller) : vc_(controller) {}

    QList<Message> list() const override;
    Removal remove(const QString& name) override;

private:
    ViewController& vc_;
};

} // namespace lumino
