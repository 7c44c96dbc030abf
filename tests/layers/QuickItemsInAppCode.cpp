// Built by the AppLayer.CannotIncludeTheQuickItems test, which expects this
// file not to compile: the interface's scene-graph items, though some of
// their headers need only Qt Gui, lie outside the app layer's include root.
#include "platform/quick/BoxBlur.h"

#include "mainscreen/ViewController.h"

void blurInAppCode(std::vector<uchar>& alpha)
{
    platform::boxBlur(alpha, 8, 8, 2, 3);
}
