/*
 * Lists the connected screens and checks a `--screen` name against them, using the same list for
 * the help and for the refusal.
 */
#include "SignScreenOption.h"

#include "shell/Terminal.h"

#include <QGuiApplication>
#include <QScreen>

namespace lumino {

QString screenList()
{
    QString list;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        // A second screen to the right of a 1920 wide one could read `DP-2  1920x1080 at 1920,0`:
        // the place is in the coordinates the screens share.
        list += QStringLiteral("  %1  %2x%3 at %4,%5%6\n")
                    .arg(s->name())
                    .arg(g.width())
                    .arg(g.height())
                    .arg(g.x())
                    .arg(g.y())
                    .arg(s == QGuiApplication::primaryScreen() ? QStringLiteral(" (primary)") : QString());
    }
    return list;
}

std::optional<int> checkSignScreen(const QString& name)
{
    // Compared before the names, so `help` gives the list even if a screen is called that.
    if (name == u"help") {
        terminal::print(stdout, QStringLiteral("The screens (--screen NAME):\n") + screenList());
        return 0;
    }
    // Names have to match exactly, case included: `dp-2` does not find `DP-2`.
    for (const QScreen* s : QGuiApplication::screens())
        if (s->name() == name)
            return std::nullopt;
    terminal::print(stderr, QStringLiteral("lumino: --screen: no screen is called \"%1\"; the screens are:\n%2")
                                .arg(name, screenList()));
    return terminal::kExitBadInput;
}

} // namespace lumino
