/*
 * Decides when to ask for a rating and acts on the answer, with its state between launches kept in
 * the settings store. appLaunched updates the counters for the running version; showPromptIfNeeded
 * compares them with the limits, so it belongs after it. When both limits are passed, an object
 * without a parent checks the network on one run loop turn, shows the alert on another, and
 * deletes itself after the answer.
 */
#include "Ratewise.h"

#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/NetworkStatus.h"
#include "platform/RunLoop.h"
#include "platform/SettingsStore.h"
#include "platform/Timer.h"
#include "settings/BuiltInSettings.h"

namespace lumino {

namespace {

// The shortest interval a timer has: a later turn of the run loop.
constexpr platform::Seconds kNextTurn = std::chrono::microseconds(100);

} // namespace

using namespace ratewise;

Ratewise::Ratewise(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

void Ratewise::appLaunched(platform::Platform& platform)
{
    platform::SettingsStore& store = platform.settings;
    const double now = platform.runLoop.now();
    const QString version = platform.bundle.bundleVersion();
    const bool hasTracked = store.hasObjectForKey(kRatewiseCurrentVersion);
    const QString tracked = store.stringForKey(kRatewiseCurrentVersion);
    const qint32 launchTotal = qint32(store.integerForKey(kRatewiseLaunchCountTotal));

    if (!hasTracked) {
        store.setString(kRatewiseCurrentVersion, version);
        store.setString(kRatewiseOriginalVersion, version);
        store.setDouble(kRatewiseLaunchDate, now);
        store.setInteger(kRatewiseLaunchCount, 1);
        store.setBool(kRatewiseRatedCurrentVersion, false);
        store.setBool(kRatewiseDeclinedToRate, false);
        // The count starts at 1 and must exceed 10, so with the version unchanged the eleventh
        // launch is the first that can prompt, if more than 3 days have passed.
        store.setInteger(kRatewiseLaunchCountTotal, 10);
        store.setInteger(kRatewiseDayCountTotal, 3);
    } else {
        // With a total of 0 a count of 1 would already pass the launch test, so both defaults are
        // put back.
        if (launchTotal == 0) {
            store.setInteger(kRatewiseLaunchCountTotal, 10);
            store.setInteger(kRatewiseDayCountTotal, 3);
        }
        if (tracked == version) {
            const qint32 count = qint32(store.integerForKey(kRatewiseLaunchCount));
            // 32-bit arithmetic, wrapping like the platform's integers.
            store.setInteger(kRatewiseLaunchCount, qint32(quint32(count) + 1u));
        } else {
            store.setString(kRatewiseCurrentVersion, version);
            // An answer was given for the earlier version: counting starts over with shorter
            // limits, so the sixth launch can prompt after more than 2 days.
            if (store.boolForKey(kRatewiseDeclinedToRate) || store.boolForKey(kRatewiseRatedCurrentVersion)) {
                store.setInteger(kRatewiseLaunchCountTotal, 5);
                store.setInteger(kRatewiseDayCountTotal, 2);
                store.setDouble(kRatewiseLaunchDate, now);
                store.setInteger(kRatewiseLaunchCount, 1);
            } else {
                const qint32 count = qint32(store.integerForKey(kRatewiseLaunchCount));
                const qint32 total = qint32(store.integerForKey(kRatewiseLaunchCountTotal));
                // Without an answer the count runs on, but an update keeps the limit at least 4
                // above it: with a total of 10, a count of 8 moves it to 12, while a count of 5
                // leaves it.
                if (count >= qint32(quint32(total) - 4u))
                    store.setInteger(kRatewiseLaunchCountTotal, qint32(quint32(count) + 4u));
            }
            // Cleared only after the branch above has read them, since they belong to the earlier
            // version.
            store.setBool(kRatewiseRatedCurrentVersion, false);
            store.setBool(kRatewiseDeclinedToRate, false);
        }
    }
    store.synchronize();
}

void Ratewise::showPromptIfNeeded(platform::Platform& platform)
{
    platform::SettingsStore& store = platform.settings;
    if (!store.hasObjectForKey(kRatewiseCurrentVersion) || store.boolForKey(kRatewiseRatedCurrentVersion))
        return;
    const double elapsed = platform.runLoop.now() - store.doubleForKey(kRatewiseLaunchDate);
    // Days become seconds in 64 bits, 3 days giving 259200, to match the elapsed time.
    const qint64 dayLimit = store.integerForKey(kRatewiseDayCountTotal) * qint64(86400);
    const qint32 count = qint32(store.integerForKey(kRatewiseLaunchCount));
    const qint32 total = qint32(store.integerForKey(kRatewiseLaunchCountTotal));
    if (!(elapsed > double(dayLimit) && count > total))
        return;
    // The check runs off the caller's turn of the run loop, as on its own
    // thread, and the prompt comes back to the main turn after it.
    auto* prompt = new Ratewise(platform);
    // Nothing else owns the prompt: each path from here has to end in its deleteLater, or it
    // leaks.
    platform::Timer::scheduledTimer(platform.runLoop, kNextTurn, platform::Repeats::No,
                                    [prompt](platform::Timer&) { prompt->threadShowPrompt(); });
}

void Ratewise::threadShowPrompt()
{
    if (connectedToNetwork()) {
        platform::Timer::scheduledTimer(platform_.runLoop, kNextTurn, platform::Repeats::No,
                                        [this](platform::Timer&) { showPrompt(); });
    } else {
        // The settings stay untouched, so a later showPromptIfNeeded can try again.
        deleteLater();
    }
}

bool Ratewise::connectedToNetwork()
{
    // The desktop's own network status answers; no probe request is sent.
    return platform_.network.isReachable();
}

void Ratewise::showPrompt()
{
    const QString message =
        QStringLiteral("If you enjoy using %1, please support us by rating it! Without your support we don't exist.")
            .arg(builtin::appName);
    // The answer handler relies on this order: 0 is the cancel title, 1 rates, 2 reminds later.
    // The alert reports to this object, which therefore has to live until the answer.
    auto* alert = new platform::AlertView(std::nullopt, message, this, QStringLiteral("No, thank you"),
                                          {QStringLiteral("Rate Lumino 2X"), QStringLiteral("Remind me later")});
    platform_.alerts.show(alert);
}

QString Ratewise::fillTemplate(const QString& addressTemplate, int storeId)
{
    // QString::replace edits in place, so it works on a copy of the constant template.
    QString address = addressTemplate;
    return address.replace(QStringLiteral("APP_ID"), QString::number(storeId));
}

QUrl Ratewise::reviewURL()
{
    return QUrl(fillTemplate(builtin::reviewTemplate, builtin::storeId));
}

void Ratewise::alertViewClickedButtonAtIndex(platform::AlertView*, int index)
{
    platform::SettingsStore& store = platform_.settings;
    if (index == 2) {
        // Both limits move on while the launch date stays: a count of 11 and a limit of 3 days
        // become 15 and 5, so the sixteenth launch can ask again.
        store.setInteger(kRatewiseLaunchCountTotal, qint32(quint32(store.integerForKey(kRatewiseLaunchCount)) + 4u));
        store.setInteger(kRatewiseDayCountTotal, qint32(quint32(store.integerForKey(kRatewiseDayCountTotal)) + 2u));
    } else if (index == 1) {
        QUrl url = reviewURL();
        // Three characters keep "7.1" of "7.1.2"; from 7.0 on the app page is opened instead of
        // the review address.
        if (platform::leadingNumber(platform_.device.systemVersion().left(3)) >= 7.0)
            url = QUrl(fillTemplate(builtin::appPageTemplate, builtin::storeId));
        platform_.application.openURL(url);
        store.setBool(kRatewiseRatedCurrentVersion, true);
    } else if (index == 0) {
        store.setBool(kRatewiseDeclinedToRate, true);
    }
    store.synchronize();
    // The answer ends the prompt's life.
    deleteLater();
}

} // namespace lumino
