#include "LogCategories.h"

namespace platform {

// QtInfoMsg: info and above are on unless a rule says otherwise.
Q_LOGGING_CATEGORY(lcApp, "lumino.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "lumino.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMainScreen, "lumino.mainscreen", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLibrary, "lumino.library", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDisplay, "lumino.display", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRemote, "lumino.remote", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSharing, "lumino.sharing", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSound, "lumino.sound", QtInfoMsg)
Q_LOGGING_CATEGORY(lcQml, "lumino.qml", QtInfoMsg)

} // namespace platform
