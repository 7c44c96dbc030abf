#pragma once
// Qt's own messages (its warnings, QML's console output, a plugin's notes)
// written like the system log's entries: "lumino: " before each, in Qt's
// message pattern ("category: message" unless QT_MESSAGE_PATTERN says
// otherwise), one write(2) per message. Qt's logging rules decide first which
// messages there are, so QT_LOGGING_RULES silences these as it does ours.
// A window system that cannot be started ends the process with status 2
// and a line that says so, where Qt would abort.
//
//   platform::installQtMessageLog();   // first thing in main

namespace platform {

void installQtMessageLog();

} // namespace platform
