#pragma once
// Fixed values built into the app: the store, addresses and notices.
// They are settings, kept in this one place.

#include <QString>

namespace lumino::builtin {

// The app's numeric identifier in the app store (formatted with %d).
constexpr int storeId = 1617171717;
// The store's host, used by the review address.
inline const QString storeHost = QStringLiteral("itunes.apple.com");
// The review page; "APP_ID" is replaced by the store id.
inline const QString reviewTemplate = QStringLiteral(
    "itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=APP_ID");
// The app page, for systems from version 7.0 on.
inline const QString appPageTemplate = QStringLiteral("itms-apps://itunes.apple.com/app/idAPP_ID");

// The application's display name.
inline const QString appName = QStringLiteral("Lumino 2X");

} // namespace lumino::builtin
