#pragma once
// The screen the sign goes on, chosen in the window: a row of segments, the
// main window's own screen first and then each screen by name, shown only
// while two or more screens are connected. The choice is kept under
// "signScreen" (absent: the main window's screen) and handed to the
// full-screen service, which shows the sign there on the next entry.
//
//   SignScreenChoice choice({settings, fullScreen});
//   choice.attach({signScreen, signScreenLabel});   // once the description made them
//   choice.start();                 // at start-up: the stored choice, the row shown or not
//   choice.segmentChanged();        // the user picked a segment
//   choice.choose("HDMI-1");        // the command line's --screen

#include <QString>
#include <QStringList>

namespace platform {
class FullScreenService;
class SegmentedControl;
class SettingsStore;
} // namespace platform

namespace lumino {

class SignScreenChoice {
public:
    struct Services {
        platform::SettingsStore& settings;
        // None in some tests; read at each use.
        platform::FullScreenService* const& fullScreen;
    };
    struct Outlets {
        platform::SegmentedControl* control = nullptr;
        // The caption beside it, in the look of the other captions.
        platform::SegmentedControl* caption = nullptr;
    };
    // The first segment's title: the main window's own screen.
    static QString windowsOwnTitle() { return QStringLiteral("Window"); }

    explicit SignScreenChoice(Services services) : services_(services) {}
    void attach(const Outlets& outlets) { outlets_ = outlets; }

    void start();
    // The user's choice of segment: stored, and handed on.
    void segmentChanged();
    // Chooses the screen `name` ("" for the main window's) as the user would.
    void choose(const QString& name);
    // The stored choice; "" for the main window's screen.
    QString chosen() const;

private:
    // The segments again for the screens connected now.
    void refresh();

    Services services_;
    Outlets outlets_;
    QStringList shown_; // the screens' names behind segments 1, 2, ...
};

} // namespace lumino
