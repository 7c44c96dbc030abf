#pragma once
// The log's categories, one per subsystem, so that a part of the log can be
// silenced or shown with Qt's logging rules:
//
//   QT_LOGGING_RULES="lumino.library.info=false" lumino    # no folder dumps
//
// Entries are written at the info level, which every category shows unless a
// rule turns it off; debug is off by default.

#include <QLoggingCategory>

namespace platform {

Q_DECLARE_LOGGING_CATEGORY(lcApp)       // lumino.app: start-up, quitting, opening addresses
Q_DECLARE_LOGGING_CATEGORY(lcSettings)  // lumino.settings: the settings file
Q_DECLARE_LOGGING_CATEGORY(lcMainScreen) // lumino.mainscreen: "Current device"
Q_DECLARE_LOGGING_CATEGORY(lcLibrary)   // lumino.library: listings, folder dumps, message files
Q_DECLARE_LOGGING_CATEGORY(lcDisplay)   // lumino.display: how the sign is drawn
Q_DECLARE_LOGGING_CATEGORY(lcRemote)    // lumino.remote: the instance channel, second starts
Q_DECLARE_LOGGING_CATEGORY(lcSharing)   // lumino.sharing: the mail hand-off
Q_DECLARE_LOGGING_CATEGORY(lcSound)     // lumino.sound: beeps and vibration
Q_DECLARE_LOGGING_CATEGORY(lcQml)       // lumino.qml: loading the interface, QML warnings

} // namespace platform
