#pragma once
// What a plain second start says after the running Lumino took its turn:
// the window came to the front where the desktop lets a program bring it,
// was only asked for where a Wayland compositor decides, and stays where it
// is under a compositor that lets no program ask.

#include "platform/desktop/WaylandSeat.h"

#include <QString>

namespace lumino {

inline QString alreadyRunsNote(platform::FrontRequest request)
{
    switch (request) {
    case platform::FrontRequest::Brought:
        break;
    case platform::FrontRequest::Asked:
        return QStringLiteral("lumino: Lumino already runs for this data folder; the compositor was asked to bring its "
                              "window to the front\n");
    case platform::FrontRequest::NotOffered:
        return QStringLiteral("lumino: Lumino already runs for this data folder; this compositor lets no program bring "
                              "a window to the front, so its window stays where it is\n");
    }
    return QStringLiteral("lumino: Lumino already runs for this data folder; its window was brought to the front\n");
}

} // namespace lumino
