#include "MessageApplier.h"

#include <QStringList>

namespace lumino {

QString MessageApplier::Result::reason() const
{
    QStringList parts;
    if (!notShown.isEmpty())
        parts << notShown;
    if (!unsaved.isEmpty())
        parts << unsaved;
    return parts.join(QStringLiteral("; "));
}

QString MessageApplier::nothingToShow()
{
    return QStringLiteral("there is no text to show: both lines are empty");
}

MessageApplier::Result MessageApplier::apply(const MessageRequest& m, SignGestures& g)
{
    Result result;
    if (m.isEmpty())
        return result;
    // Display mode's only refusal is a sign with both lines empty: it opens
    // its alert at the window instead, and the sender must not hear that the
    // sign shows.
    const auto show = [&] {
        g.enterDisplay();
        if (!g.isShowingDisplay())
            result.notShown = nothingToShow();
    };
    MessageRequest style = m;
    style.show.reset();
    style.beepLabel.reset();
    if (style.isEmpty()) {
        // Only whether the sign shows: enter or leave, nothing restarts.
        if (*m.show && !g.isShowingDisplay())
            show();
        else if (!*m.show && g.isShowingDisplay())
            g.leaveDisplay();
        return result;
    }
    if (g.isShowingDisplay())
        g.leaveDisplay();
    if (m.loop)
        g.setLoop(*m.loop);
    if (m.beep)
        g.setBeep(*m.beep);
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
    QStringList unsaved;
    const auto confirm = [&](Line line, const QString& text) {
        const QString why = g.confirmText(line, text);
        if (!why.isEmpty())
            unsaved << QStringLiteral("line %1's text was not saved: %2").arg(line == Line::One ? 1 : 2).arg(why);
    };
    if (m.text)
        confirm(Line::One, *m.text);
    if (m.text2)
        confirm(Line::Two, *m.text2);
    if (m.show.value_or(true))
        show();
    result.unsaved = unsaved.join(QStringLiteral("; "));
    return result;
}

} // namespace lumino
