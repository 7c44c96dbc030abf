/*
 * Keeps the stored screen name, the full-screen service and the row of segments in step. A choice
 * from the row or by name goes through choose, which stores it, hands it to the service and
 * rebuilds the row; a change of screens reported by the service rebuilds the row alone.
 */
#include "SignScreenChoice.h"

#include "platform/FullScreen.h"
#include "platform/SettingsStore.h"
#include "platform/controls/SegmentedControl.h"
#include "settings/SettingsKeys.h"

namespace lumino {

void SignScreenChoice::start()
{
    if (platform::FullScreenService* service = services_.fullScreen) {
        service->setSignScreen(chosen());
        service->watchScreens([this] { refresh(); });
    }
    refresh();
}

QString SignScreenChoice::chosen() const
{
    return services_.settings.stringForKey(keys::signScreen);
}

void SignScreenChoice::refresh()
{
    platform::SegmentedControl* control = outlets_.control;
    if (!control)
        return;
    shown_ = services_.fullScreen ? services_.fullScreen->screenNames() : QStringList();
    const bool choice = shown_.size() >= 2;
    control->setHidden(!choice);
    if (outlets_.caption)
        outlets_.caption->setHidden(!choice);
    control->setTitles(QStringList{windowsOwnTitle()} + shown_);
    // A stored screen that is not connected now selects no segment: the sign
    // goes on the main window's screen until it is back.
    const QString name = chosen();
    // With screens A and B connected, a stored B has index 1 in shown_ and selects segment 2,
    // since segment 0 is the window's own.
    control->setSelectedSegmentIndex(name.isEmpty() ? 0 : shown_.contains(name) ? 1 + int(shown_.indexOf(name)) : -1);
}

void SignScreenChoice::segmentChanged()
{
    // Without a control, or with no segment selected, the index is -1 and the stored choice stays.
    const int index = outlets_.control ? outlets_.control->selectedSegmentIndex() : -1;
    if (index == 0)
        choose(QString());
    else if (index > 0 && index <= shown_.size())
        choose(shown_.at(index - 1));
}

void SignScreenChoice::choose(const QString& name)
{
    platform::SettingsStore& settings = services_.settings;
    if (name.isEmpty())
        settings.removeObjectForKey(keys::signScreen);
    else
        settings.setString(keys::signScreen, name);
    settings.synchronize();
    if (services_.fullScreen)
        services_.fullScreen->setSignScreen(name);
    refresh();
}

} // namespace lumino
