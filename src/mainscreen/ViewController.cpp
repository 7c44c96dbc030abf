#include "ViewController.h"

#include "platform/Sound.h"

namespace lumino {

QColor accentBlue()
{
    return QColor::fromRgbF(0.0f, 122.0f / 255.0f, 1.0f, 1.0f);
}

ViewController::ViewController(platform::Platform& platform, QObject* parent)
    : platform::ViewControllerBase(platform.screens, parent), platform_(platform)
{
}

ViewController::~ViewController()
{
    for (auto* t : {&subscrollingTimer, &subscrollingTimer2, &scrollingTimer, &scrollingTimer2, &scrollingt,
                    &scrollingt2, &delayt})
        platform::invalidateAndClear(*t);
}

} // namespace lumino
