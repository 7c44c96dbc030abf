#include "MessageApplier.h"

namespace lumino {

void MessageApplier::apply(const MessageRequest& m, SignGestures& g)
{
    if (m.isEmpty())
        return;
    if (g.isShowingDisplay())
        g.leaveDisplay();
    if (m.loop)
        g.setLoop(*m.loop);
    if (m.grid)
        g.setGrid(*m.grid);
    if (m.speed)
        g.setSpeed(Line::One, *m.speed);
    if (m.speed2)
        g.setSpeed(Line::Two, *m.speed2);
    if (m.hue)
        g.setHue(Line::One, *m.hue);
    if (m.hue2)
        g.setHue(Line::Two, *m.hue2);
    if (m.text)
        g.confirmText(Line::One, *m.text);
    if (m.text2)
        g.confirmText(Line::Two, *m.text2);
    g.enterDisplay();
}

} // namespace lumino
