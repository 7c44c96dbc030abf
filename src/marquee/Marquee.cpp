/*
 * Gives the listed ViewController scroll methods empty bodies, so calling one of these position,
 * start, stop or timer methods moves no label and touches no timer. The movement on screen comes
 * from SignLine, which runs its own timers and steps its own labels.
 */
#include "mainscreen/ViewController.h"

namespace lumino {

void ViewController::resetScrollPosition() {}
void ViewController::resetScrollPosition2() {}
void ViewController::startScrollingAfterDelay() {}
void ViewController::startScrolling2AfterDelay() {}
void ViewController::startScrolling() {}
void ViewController::startScrolling2() {}
void ViewController::stopScrolling() {}
void ViewController::stopScrolling2() {}
void ViewController::time(platform::Timer*) {}
void ViewController::time2(platform::Timer*) {}
void ViewController::resetSubscrollPosition() {}
void ViewController::resetSubscrollPosition2() {}
void ViewController::startSubscrolling() {}
void ViewController::startSubscrolling2() {}
void ViewController::stopSubscrolling() {}
void ViewController::stopSubscrolling2() {}
void ViewController::timesmall(platform::Timer*) {}
void ViewController::timesmall2(platform::Timer*) {}
void ViewController::setDirection() {}

} // namespace lumino
