#pragma once
// A message for the sign, as a script asks for it: the texts of the two lines
// and the parts of its style that are given. What is absent stays as it is.
//
//   MessageRequest m;
//   m.text = QStringLiteral("Back in 5 minutes");
//   m.speed = MessageRequest::clampSpeed(9);   // 6, as the speed slider would hold
//
// The command line builds one from its options, the instance channel carries
// one to a sign that already runs, and MessageApplier applies it.

#include "platform/SettingsStore.h"
#include "settings/LineStyle.h"

#include <QString>

#include <optional>

namespace lumino {

struct MessageRequest {
    // The ranges of the controls that take these values.
    static constexpr float kMinimumSpeed = LineStyle::kMinimumSpeed;
    static constexpr float kMaximumSpeed = LineStyle::kMaximumSpeed;
    static constexpr float kMinimumHue = LineStyle::kMinimumHue;
    static constexpr float kMaximumHue = LineStyle::kMaximumHue;
    static constexpr int kMinimumGrid = 0;
    static constexpr int kMaximumGrid = 2;
    // The longest text a line takes, in UTF-16 code units: what a setting
    // keeps. It keeps every request well under the channel's size limit.
    static constexpr int kMaximumTextLength = int(platform::SettingsStore::kMaximumTextLength);

    std::optional<QString> text;   // line 1
    std::optional<QString> text2;  // line 2
    std::optional<bool> loop;
    std::optional<bool> beep;      // the beep (or vibrate) switch
    std::optional<int> grid;       // the grid control's segment
    std::optional<float> speed;
    std::optional<float> speed2;
    std::optional<float> hue;      // the colour slider's value
    std::optional<float> hue2;
    // Whether the sign shows once the rest is applied: true (and absent, when
    // anything else is given) shows it, false stays on or goes back to the
    // main screen. Given alone, it only enters or leaves display mode.
    std::optional<bool> show;
    // Only in the sign's state, never applied: the beep switch's caption as
    // the window shows it ("Beep", or "Vibrate" on a device that vibrates).
    std::optional<QString> beepLabel;

    // True when no part of a message is given, `show` included.
    bool isEmpty() const;
    bool operator==(const MessageRequest&) const = default;

    static float clampSpeed(double value);
    static float clampHue(double value);
    static int clampGrid(long long value);
};

} // namespace lumino
