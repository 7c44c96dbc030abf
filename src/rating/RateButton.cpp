#include "mainscreen/ViewController.h"

namespace lumino {

void ViewController::rateButtonPressed(QObject*) {}
void ViewController::purchase() {}
void ViewController::alertViewClickedButtonAtIndex(platform::AlertView*, int) {}

} // namespace lumino
