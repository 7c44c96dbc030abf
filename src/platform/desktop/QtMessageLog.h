#pragma once
// Qt's own messages (its warnings, QML's console output, a plugin's notes)
// written like the system log's entries: "lumino: " before each, in Qt's
// message pattern ("category: message" unless QT_MESSAGE_PATTERN says
// otherwise), one write(2) per message. Qt's logging rules decide first which
// messages there are, so QT_LOGGING_RULES silences these as it does ours.
//
//   platform::installQtMessageLog();   // first thing in main

namespace platform {

void installQtMessageLog();

} // namespace platform
