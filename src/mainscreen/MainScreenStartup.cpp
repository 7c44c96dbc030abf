#include "ViewController.h"

namespace lumino {

void ViewController::viewDidLoad() {}
void ViewController::viewWillAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}
void ViewController::didReceiveMemoryWarning() {}
bool ViewController::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    return orientation == 3 || orientation == 4;
}
bool ViewController::prefersHomeIndicatorAutoHidden() const
{
    return true;
}

} // namespace lumino
