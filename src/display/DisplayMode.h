#pragma once
// Display mode: the main screen fades away and one or two huge glowing
// labels scroll across the whole screen, optionally under an LED grid; a tap
// (or the end of the last pass without loop) brings the main screen back.
// Entering fades out and leaving fades in the same list of views
// (fadedViews).
//
//   DisplayMode& mode = vc.displayMode();
//   mode.enter();              // the display button
//   mode.leaveAfterDelay();    // 0.1 s after the last pass
//   mode.leave();              // a tap on the screen
//
// The part is made with its services, the two lines and its hooks, and is
// handed the main screen's views once the interface description has made
// them (attach); the share button, made at start-up, comes with a second
// attach.
//
// enter() is defined in EnterDisplayMode.cpp, leave() in LeaveDisplayMode.cpp.

#include "marquee/Line.h"
#include "platform/Device.h"
#include "platform/Timer.h"

#include <QList>

#include <functional>
#include <memory>

namespace platform {
class AlertPresenter;
class Button;
class FullScreenService;
class ImageView;
class Label;
class SegmentedControl;
class Switch;
class TableView;
class TextField;
class View;
} // namespace platform

namespace lumino {

class SignLine;
class SignModel;

class DisplayMode {
public:
    struct Services {
        platform::RunLoop& runLoop;
        platform::Device& device;
        platform::AlertPresenter& alerts;
        // None in some tests; read at each entry and leave.
        platform::FullScreenService* const& fullScreen;
        // Says whether the sign shows.
        SignModel& model;
    };
    // The main screen's views it fades, shows and hides.
    struct Outlets {
        platform::View* view = nullptr;
        platform::Label* vibratelabel = nullptr;
        platform::Label* looplabel = nullptr;
        platform::Button* l1Button = nullptr;
        platform::Button* l2Button = nullptr;
        platform::Label* logolabel = nullptr;
        platform::Label* logorlabel = nullptr;
        platform::View* groupView = nullptr;
        platform::Switch* loop = nullptr;
        platform::Switch* vibrate = nullptr;
        platform::TextField* TBDisplayed = nullptr;
        platform::Button* displayButton = nullptr;
        platform::SegmentedControl* gbi = nullptr;
        platform::Button* buttonSMS = nullptr;
        platform::TableView* tableView = nullptr;
        platform::Button* infoButton = nullptr;
        // The full-screen backdrop: a tap on it leaves.
        platform::Button* touchButton = nullptr;
        platform::SegmentedControl* matrix = nullptr;
        platform::ImageView* mininet = nullptr;
        platform::ImageView* miniroundnet = nullptr;
        platform::ImageView* net = nullptr;
        platform::ImageView* roundnet = nullptr;
    };
    struct Hooks {
        // Decides the scrolling direction from the text field.
        std::function<void()> setDirection;
        // Stores both lines' colours.
        std::function<void()> storeColors;
    };

    DisplayMode(Services services, SignLine& one, SignLine& two, Hooks hooks);
    ~DisplayMode();
    DisplayMode(const DisplayMode&) = delete;
    DisplayMode& operator=(const DisplayMode&) = delete;

    void attach(const Outlets& outlets) { outlets_ = outlets; }
    // The device kind start-up remembered (`deviceKind`); an iPad never
    // counts as a wide screen.
    void setDeviceKind(platform::DeviceKind kind) { deviceKind_ = kind; }

    // The display button: shows the lines that have a text, or alerts when
    // neither has one.
    void enter();
    // Brings the main screen back as it was and restarts the previews. A
    // second run repeats the first harmlessly.
    void leave();
    // Leaves 0.1 s from now (`delayt`); never cancelled.
    void leaveAfterDelay();
    const std::shared_ptr<platform::Timer>& leaveTimer() const { return delayt_; }

    // W / H at least 2 and not an iPad: the bigger fonts and higher offsets.
    bool isWideScreen() const;
    // The fifteen views that fade out on entry and back in on leaving, in
    // their order.
    QList<platform::View*> fadedViews() const;

    // Shows the grid overlay of segment `segment` of `matrix`: none, round or
    // square (display mode's pair and the previews' pair).
    static void showGrid(int segment, platform::View* square, platform::View* round);

private:
    Services services_;
    Outlets outlets_;
    SignLine& one_;
    SignLine& two_;
    platform::DeviceKind deviceKind_ = platform::DeviceKind::Other;
    Hooks hooks_;
    std::shared_ptr<platform::Timer> delayt_;
};

} // namespace lumino
