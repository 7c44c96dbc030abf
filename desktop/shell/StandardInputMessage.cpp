/*
 * Reads standard input to its end and puts the text into one line of the message, or prints why it
 * cannot.
 */
#include "StandardInputMessage.h"

#include "app/CommandLine.h"
#include "shell/Terminal.h"
#include "platform/desktop/InputReader.h"
#include "remote/MessageRequest.h"

#include <unistd.h>

namespace lumino {

bool readStandardInput(const CommandLine& options, MessageRequest* message)
{
    if (!options.textFromStandardInput && !options.text2FromStandardInput)
        return true;
    const platform::InputRead in = platform::readAllInput(STDIN_FILENO, CommandLine::kMaximumInputBytes);
    // `error` alone decides the result below: it starts as the reader's own, is replaced when the
    // input is too long, and may be set by `textFromInput`.
    QString error = in.error;
    QString text;
    if (in.status == platform::InputRead::Status::TooLong)
        error = QStringLiteral("the text on standard input is longer than %1 characters")
                    .arg(MessageRequest::kMaximumTextLength);
    else if (in.status == platform::InputRead::Status::Complete)
        text = CommandLine::textFromInput(in.bytes, &error);
    // Returns before the assignment, so a failed read leaves `message` as it was. With both
    // options set, the text goes to `text` only.
    if (!error.isEmpty()) {
        terminal::print(stderr, QStringLiteral("lumino: %1\n").arg(error));
        return false;
    }
    (options.textFromStandardInput ? message->text : message->text2) = text;
    return true;
}

} // namespace lumino
