#pragma once
// The line text that `--display -` (or `--display2 -`) asks for, read from
// standard input to its end.

namespace lumino {

struct CommandLine;
struct MessageRequest;

// Puts the text into the line `options` names; false after saying at the
// terminal why it cannot be read.
bool readStandardInput(const CommandLine& options, MessageRequest* message);

} // namespace lumino
