#pragma once
// Told by the info screen when the user is done with it; the main screen
// answers by dismissing it and restarting the previews.

namespace lumino {

class FlipsideViewController;

class FlipsideViewControllerDelegate {
public:
    virtual ~FlipsideViewControllerDelegate() = default;
    virtual void flipsideViewControllerDidFinish(FlipsideViewController* controller) = 0;
};

} // namespace lumino
