#pragma once
// `--screen NAME`: the screen the sign is shown on, by the name Qt gives it.
// Needs the application's screens (a QGuiApplication).
//
//   if (const std::optional<int> status = checkSignScreen(name)) return *status;

#include <QString>

#include <optional>

namespace lumino {

// The screens connected now, one a line: name, size and place.
QString screenList();

// "help" prints the list and ends with status 0; a name no screen has is
// refused with status 2 and the list; a screen's name goes on (nullopt).
std::optional<int> checkSignScreen(const QString& name);

} // namespace lumino
