#pragma once
// One line of the sign: its preview in the main screen's strip, its
// full-screen display label, its colour and speed sliders, its speed, its
// timers and the keys it is stored under. Line 1 and line 2 are two of these;
// what differs between them is data (SignLineConfig), and the rules that
// weigh both lines at once (the end of a display pass, PassEnd.h) stay with
// the controller, which the line tells through its hooks. A line is made
// with its services and hooks, and is handed its controls once the
// interface description has made them.
//
//   SignLine one(signLineConfig(Line::One), {runLoop, settings, device, model}, {});
//   one.attach({preview, display, colorSlider, speedSlider});
//   one.showText(text, SignLine::FirstStep::AtOnce);   // Done on line 1
//   one.startDisplayAfterDelay();                       // moves after 0.7 s
//
// The controller's names for the steps are the line's: `resetScrollPosition`
// is placeDisplayAtStart, `startScrollingAfterDelay` startDisplayAfterDelay,
// `startScrolling` / `stopScrolling` startDisplay / stopDisplay, `time:`
// displayTick; `resetSubscrollPosition` placePreviewAtStart,
// `startSubscrolling` / `stopSubscrolling` startPreview / stopPreview,
// `timesmall:` previewTick (line 2's twins likewise on line 2).
//
// The scroller steps are defined in DisplayScroller.cpp and
// PreviewScroller.cpp, the rest in SignLine.cpp.

#include "marquee/Line.h"
#include "platform/Timer.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>

namespace platform {
class Device;
class Label;
class RunLoop;
class SettingsStore;
class Slider;
} // namespace platform

namespace lumino {

class SignModel;

// What differs between line 1 and line 2.
struct SignLineConfig {
    Line line;
    // The settings keys of its text, colour and speed.
    QString textKey;
    QString colorKey;
    QString speedKey;
    // The preview's font size, and the snapshot picture's.
    double previewFontSize;
    double snapshotFontSize;
    // Line 2's preview keeps the colour choice at the end of each of its passes.
    bool previewPassEndStoresColors;
};
const SignLineConfig& signLineConfig(Line line);

// The line's controls, made by the interface description.
struct SignLineOutlets {
    platform::Label* preview = nullptr;
    platform::Label* display = nullptr;
    platform::Slider* color = nullptr;
    platform::Slider* speed = nullptr;
};

struct SignLineServices {
    platform::RunLoop& runLoop;
    platform::SettingsStore& settings;
    platform::Device& device;
    // Takes the line's text, hue and speed as the line applies them.
    SignModel& model;
};

struct SignLineHooks {
    // The display label has wholly left the screen; its timer is still running.
    std::function<void()> displayPassEnded;
    // Stores both lines' colours (for previewPassEndStoresColors).
    std::function<void()> storeColors;
};

class SignLine {
public:
    SignLine(const SignLineConfig& config, SignLineServices services, SignLineHooks hooks);
    ~SignLine();
    SignLine(const SignLine&) = delete;
    SignLine& operator=(const SignLine&) = delete;

    // The controls, once the description has made them.
    void attach(const SignLineOutlets& outlets) { outlets_ = outlets; }
    const SignLineConfig& config() const { return config_; }
    platform::Label* previewLabel() const { return outlets_.preview; }
    platform::Label* displayLabel() const { return outlets_.display; }
    platform::Slider* colorSlider() const { return outlets_.color; }
    platform::Slider* speedSlider() const { return outlets_.speed; }

    // Points per display tick; the preview scales it to the screen.
    float speed() const { return speed_; }
    // Display mode with only line 2 shows it in line 1's label, at line 2's
    // speed, until leaving takes line 1's slider value back.
    void setSpeed(float speed) { speed_ = speed; }

    // Whether the labels move right (the main screen's `leftToRightLanguage`,
    // which it decides for both lines from the text field); read at every step.
    bool movingRight() const { return movingRight_; }
    void setMovingRight(bool right) { movingRight_ = right; }

    // --- Controls (SignLine.cpp) ----------------------------------------------
    // The colour slider's action: the preview's text and the thumb take its colour.
    void applyColor();
    // The speed slider's action: the speed takes its value, which is stored.
    void applySpeed();
    // Writes the colour slider's value under its key, without synchronising.
    void storeColor();
    // The selected line shows its own sliders; the other line's are hidden.
    void setSelected(bool selected);
    // Puts back the sliders' values and the preview's text from the settings.
    void restore();
    // The preview shows `text` as it stands, without restarting or storing it
    // (start-up's texts).
    void setPreviewText(const QString& text);
    // The labels' one-line set-up at start-up.
    void setUpLabels();

    // How the preview starts moving after a new text: at once by one step
    // (the Done key), or with the first firing of its timer (a saved message).
    enum class FirstStep { AtOnce, WithTheTimer };
    // The line takes `text`: the preview shows it and restarts, and the text
    // is stored under the line's key.
    void showText(const QString& text, FirstStep first);

    // --- Display scroller (DisplayScroller.cpp) -------------------------------
    void placeDisplayAtStart();
    // Stops, goes to the start and moves after 0.7 s.
    void startDisplayAfterDelay();
    void startDisplay();
    void stopDisplay();
    // Drops the pending 0.7 s start, if any.
    void cancelDisplayStart();
    // One step of the display label; a pass that ends tells displayPassEnded.
    void displayTick();
    // The pass estimate of the display label's text at the current speed.
    double displayPassEstimate() const;
    const std::shared_ptr<platform::Timer>& displayTimer() const { return scrollingTimer_; }
    const std::shared_ptr<platform::Timer>& displayStartTimer() const { return scrollingt_; }

    // --- Preview scroller (PreviewScroller.cpp) -------------------------------
    void placePreviewAtStart();
    void startPreview();
    void stopPreview();
    // One step of the preview; at the end of a pass it starts over.
    void previewTick();
    // Stop, back to the start, start again.
    void restartPreview();
    const std::shared_ptr<platform::Timer>& previewTimer() const { return subscrollingTimer_; }

private:
    const SignLineConfig& config_;
    SignLineServices services_;
    SignLineOutlets outlets_;
    bool movingRight_ = false;
    SignLineHooks hooks_;
    float speed_ = 0;
    std::shared_ptr<platform::Timer> subscrollingTimer_;
    std::shared_ptr<platform::Timer> scrollingTimer_;
    std::shared_ptr<platform::Timer> scrollingt_;
};

} // namespace lumino
