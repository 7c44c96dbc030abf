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
// enter() is defined in EnterDisplayMode.cpp, leave() in LeaveDisplayMode.cpp.

#include "marquee/SignLine.h"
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
    // The controller's outlets, as the interface description fills them
    // after the controller (and so this part) is made.
    struct Outlets {
        platform::View* const& view;
        platform::Label* const& vibratelabel;
        platform::Label* const& looplabel;
        platform::Button* const& l1Button;
        platform::Button* const& l2Button;
        platform::Label* const& logolabel;
        platform::Label* const& logorlabel;
        platform::View* const& groupView;
        platform::Switch* const& loop;
        platform::Switch* const& vibrate;
        platform::TextField* const& TBDisplayed;
        platform::Button* const& displayButton;
        platform::SegmentedControl* const& gbi;
        platform::Button* const& buttonSMS;
        platform::TableView* const& tableView;
        platform::Button* const& infoButton;
        // The full-screen backdrop: a tap on it leaves.
        platform::Button* const& touchButton;
        platform::SegmentedControl* const& matrix;
        platform::ImageView* const& mininet;
        platform::ImageView* const& miniroundnet;
        platform::ImageView* const& net;
        platform::ImageView* const& roundnet;
    };
    struct Hooks {
        // Decides the scrolling direction from the text field.
        std::function<void()> setDirection;
        // Stores both lines' colours.
        std::function<void()> storeColors;
    };

    DisplayMode(Services services, Outlets outlets, SignLine& one, SignLine& two,
                const platform::DeviceKind& deviceKind, Hooks hooks);
    ~DisplayMode();
    DisplayMode(const DisplayMode&) = delete;
    DisplayMode& operator=(const DisplayMode&) = delete;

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
    const platform::DeviceKind& deviceKind_;
    Hooks hooks_;
    std::shared_ptr<platform::Timer> delayt_;
};

} // namespace lumino
