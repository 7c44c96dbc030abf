#pragma once
// The rating reminder: a small record in the settings of which version the
// app had at its last activation, how many activations happened since a
// start date, two thresholds for a rating prompt, and whether the user rated
// or declined to rate the current version.
//
//   Ratewise::appLaunched(platform);    // at every activation
//
// The prompt machinery (`showPromptIfNeeded` and what follows) is complete
// but nothing in the app invokes it.

#include "platform/AlertView.h"
#include "platform/Platform.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace lumino {

namespace ratewise {
inline const QString kRatewiseCurrentVersion = QStringLiteral("kRatewiseCurrentVersion");
inline const QString kRatewiseOriginalVersion = QStringLiteral("kRatewiseOriginalVersion");
inline const QString kRatewiseLaunchDate = QStringLiteral("kRatewiseLaunchDate");
inline const QString kRatewiseLaunchCount = QStringLiteral("kRatewiseLaunchCount");
inline const QString kRatewiseLaunchCountTotal = QStringLiteral("kRatewiseLaunchCountTotal");
inline const QString kRatewiseDayCountTotal = QStringLiteral("kRatewiseDayCountTotal");
inline const QString kRatewiseRatedCurrentVersion = QStringLiteral("kRatewiseRatedCurrentVersion");
inline const QString kRatewiseDeclinedToRate = QStringLiteral("kRatewiseDeclinedToRate");
} // namespace ratewise

class Ratewise : public QObject, public platform::AlertViewDelegate {
    Q_OBJECT
public:
    explicit Ratewise(platform::Platform& platform, QObject* parent = nullptr);

    // Updates the record for one activation, then flushes the store.
    static void appLaunched(platform::Platform& platform);
    // Shows the rating prompt when it is due. Nothing in the app calls it.
    static void showPromptIfNeeded(platform::Platform& platform);

    // The review address: the review template with the store id in place of "APP_ID".
    static QUrl reviewURL();
    // A template with the store id (formatted with %d) in place of "APP_ID".
    static QString fillTemplate(const QString& addressTemplate, int storeId);

    // Instance operations of the prompt.
    void threadShowPrompt();
    bool connectedToNetwork();
    void showPrompt();
    void alertViewClickedButtonAtIndex(platform::AlertView* alert, int index) override;

private:
    platform::Platform& platform_;
};

} // namespace lumino
