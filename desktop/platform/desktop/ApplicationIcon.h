#pragma once
// The app's icon for window title bars and task switchers: the hicolor
// pictures that packaging/ installs for the desktop entry, bundled in the
// program so a window shows it whether or not Lumino is installed.

#include <QIcon>

namespace platform {

// Every bundled size; empty only when the resources are not linked in.
QIcon applicationIcon();

} // namespace platform
