#include "mainscreen/ViewController.h"

namespace lumino {

void ViewController::displayButton(QObject*) {}
void ViewController::touchButton(QObject*) {}

} // namespace lumino
