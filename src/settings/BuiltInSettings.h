#pragma once
// Fixed values built into the app: the store, addresses and notices.
// They are settings, kept in this one place.

#include <QString>

namespace lumino::builtin {

// The app's numeric identifier in the app store (formatted with %d).
constexpr int storeId = 1617171717;
// The review page; "APP_ID" is replaced by the store id.
inline const QString reviewTemplate = QStringLiteral(
    "itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=APP_ID");
// The app page, for systems from version 7.0 on.
inline const QString appPageTemplate = QStringLiteral("itms-apps://itunes.apple.com/app/idAPP_ID");

// The application's display name.
inline const QString appName = QStringLiteral("Lumino 2X");

// The info screen's fixed values.
// The copyright notice at the start of the version line.
inline const QString copyrightNotice = QStringLiteral("© 2024 Lumino Labs");
// Where the support mail goes.
inline const QString supportAddress = QStringLiteral("support@lumino-labs.example");
// This app's page in the store, carried by the recommend mail.
inline const QString storePageAddress = QStringLiteral("https://apps.apple.com/app/id1617171717");
// The review button's page: another app by the same maker, a fixed address.
inline const QString reviewButtonAddress = QStringLiteral("https://apps.apple.com/app/id1617171718");
// The maker's page in the store.
inline const QString developerPageAddress = QStringLiteral("https://apps.apple.com/developer/id1617171700");
// The host of the store's purchase pages, used by the gift address.
inline const QString storePurchaseHost = QStringLiteral("buy.itunes.apple.com");
// The gift address; %1 is the store purchase host, %2 the store id in decimal.
inline const QString giftAddressTemplate = QStringLiteral(
    "https://%1/WebObjects/MZFinance.woa/wa/giftSongsWizard"
    "?gift=1&salableAdamId=%2&productType=C&pricingParameter=STDQ&mt=8&ign-mscache=1");
// The maker on the photo-sharing service: the user name and the profile's web address.
inline const QString photoSharingHandle = QStringLiteral("luminolabs");
inline const QString photoSharingWebAddress = QStringLiteral("https://www.instagram.com/luminolabs/");
// The maker on the short-message service: the app address and the profile's web address.
inline const QString shortMessageAppAddress = QStringLiteral("twitter://user?screen_name=luminolabs");
inline const QString shortMessageWebAddress = QStringLiteral("https://twitter.com/luminolabs");
// The code at the start of the support mail's subject.
inline const QString supportSubjectCode = QStringLiteral("LMN2X");

} // namespace lumino::builtin
