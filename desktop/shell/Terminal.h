#pragma once
// What a start of the program says at the terminal, and the statuses it
// ends with when it hands its message over or cannot start.

#include <QString>

#include <cstdio>

namespace lumino::terminal {

inline void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

constexpr int kExitApplied = 0;
// Refused, not taken, or taken without the sign showing as asked.
constexpr int kExitNotApplied = 1;
constexpr int kExitBadInput = 2;
// The sign shows the message but could not save it, or took the request and
// never said what became of it.
constexpr int kExitNotKept = 3;

} // namespace lumino::terminal
