/*
 * Gives the controller's editing and style actions empty bodies, so calling them changes no text,
 * line, colour or setting.
 */
#include "mainscreen/ViewController.h"

namespace lumino {

void ViewController::textFieldDidBeginEditing(platform::TextField*) {}
// Accepts the Done key without reading the field, so the text is neither stored nor passed to a
// line.
bool ViewController::textFieldShouldReturn(platform::TextField*)
{
    return true;
}
void ViewController::l1Pressed(QObject*) {}
void ViewController::l2Pressed(QObject*) {}
void ViewController::emoonesegmentChanged(QObject*) {}
void ViewController::emotwosegmentChanged(QObject*) {}
void ViewController::setColor(QObject*) {}
void ViewController::setColor2(QObject*) {}
void ViewController::setSpeed(QObject*) {}
void ViewController::setSpeed2(QObject*) {}
void ViewController::matrixIndexChanged(QObject*) {}
void ViewController::vibSwitch(QObject*) {}
void ViewController::loopSwitch(QObject*) {}

} // namespace lumino
