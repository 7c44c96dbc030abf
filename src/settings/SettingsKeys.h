#pragma once
// The keys of the main screen's persisted settings, and their value forms.
//
// | key              | form   | written by                                         |
// |------------------|--------|----------------------------------------------------|
// | sliderColorText  | float  | display entry, line 2 preview pass end, disappear, |
// |                  |        | quitting (storeColors)                             |
// | sliderColorText2 | float  | together with sliderColorText                      |
// | textSpeed        | float  | setSpeed (every change and every start-up)         |
// | textSpeed2       | float  | setSpeed2                                          |
// | matrix           | int    | matrixIndexChanged                                 |
// | TBDisplayed      | string | first run, Done on line 1, choosing a saved message|
// | TBDisplayed2     | string | the same for line 2                                |
// | ratedSaved11     | bool   | the rate prompt's rate answer (stored as a number) |
// | AppOpenFirstTime | string | the first run, always "1"                          |
// | vib              | bool   | first run, vibSwitch                               |
// | loop11           | bool   | first run, loopSwitch                              |
// | signScreen       | string | the sign's screen chosen in the window or by       |
// |                  |        | --screen; absent: the main window's screen         |

#include <QString>

namespace lumino::keys {

inline const QString sliderColorText = QStringLiteral("sliderColorText");
inline const QString sliderColorText2 = QStringLiteral("sliderColorText2");
inline const QString textSpeed = QStringLiteral("textSpeed");
inline const QString textSpeed2 = QStringLiteral("textSpeed2");
inline const QString matrix = QStringLiteral("matrix");
inline const QString TBDisplayed = QStringLiteral("TBDisplayed");
inline const QString TBDisplayed2 = QStringLiteral("TBDisplayed2");
inline const QString ratedSaved11 = QStringLiteral("ratedSaved11");
inline const QString AppOpenFirstTime = QStringLiteral("AppOpenFirstTime");
inline const QString vib = QStringLiteral("vib");
inline const QString loop11 = QStringLiteral("loop11");
inline const QString signScreen = QStringLiteral("signScreen");

} // namespace lumino::keys
