#include "mainscreen/ViewController.h"

namespace lumino {

void ViewController::infoButtonPressed(QObject*) {}
void ViewController::flipsideViewControllerDidFinish(FlipsideViewController*) {}

} // namespace lumino
