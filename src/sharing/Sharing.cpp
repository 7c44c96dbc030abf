/*
 * Gives six of the controller's share methods empty bodies, so calling these definitions has no
 * effect by itself.
 */
#include "mainscreen/ViewController.h"

namespace lumino {

void ViewController::showActionSheet() {}
void ViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet*, int) {}
void ViewController::emailDocument() {}
void ViewController::timerDisplayComposer() {}
void ViewController::facebook() {}
void ViewController::mailButtonPressed(QObject*) {}

} // namespace lumino
