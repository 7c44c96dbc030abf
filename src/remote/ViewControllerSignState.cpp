/*
 * Copies the sign's model into a message request on demand and passes the model's change signal on
 * to a single handler.
 */
#include "ViewControllerSignState.h"

#include "marquee/SignModel.h"

namespace lumino {

MessageRequest ViewControllerSignState::currentState() const
{
    MessageRequest s;
    const SignModel::LineState& one = model_.line(Line::One);
    const SignModel::LineState& two = model_.line(Line::Two);
    s.text = one.text;
    s.text2 = two.text;
    s.hue = one.hue;
    s.hue2 = two.hue;
    s.speed = one.speed;
    s.speed2 = two.speed;
    s.grid = model_.grid();
    s.loop = model_.loop();
    s.beep = model_.beep();
    s.beepLabel = model_.beepLabel();
    s.show = model_.showing();
    return s;
}

void ViewControllerSignState::setChangeHandler(std::function<void()> handler)
{
    handler_ = std::move(handler);
    // Dropping the earlier connection first keeps it to one call per change however often a
    // handler is set; after a null handler the connection does nothing.
    QObject::disconnect(&model_, nullptr, &connections_, nullptr);
    QObject::connect(&model_, &SignModel::changed, &connections_, [this] {
        if (handler_)
            handler_();
    });
}

} // namespace lumino
