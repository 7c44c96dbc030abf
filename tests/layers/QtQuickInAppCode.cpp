// Built by the AppLayer.CannotIncludeQtQuick test, which expects this file
// not to compile: app code sees Qt Core and Gui only, so the Qt Quick
// header is not on its include path.
#include <QQuickItem>

#include "mainscreen/ViewController.h"
