#pragma once
// Whether the window system the application is about to start on answers.
// Qt ends the process when it cannot connect to its display, so a start that
// only hands a message to the running sign asks first, and without an answer
// runs without a window system (as a start over ssh does).
//
//   const platform::DisplayReach reach = platform::displayReach(qtArguments);
//   if (reach.state == platform::DisplayReach::NoAnswer) ... reach.what ...

#include <QString>
#include <QStringList>

namespace platform {

struct DisplayReach {
    enum State {
        Answers,  // the display answered, or Qt is told which platform to use
        NoAnswer, // a display is named and does not answer
        None,     // no display is named: neither DISPLAY nor WAYLAND_DISPLAY
    };
    State state = None;
    QString what; // the display asked, for a message: "the X display \":1\""
};

// From Qt's -platform and -display options among `qtArguments`,
// QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY.
DisplayReach displayReach(const QStringList& qtArguments);

} // namespace platform
