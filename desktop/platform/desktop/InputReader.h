#pragma once
// Reads what a file descriptor holds to its end, as `--display -` needs for
// standard input: a pipe delivers its text in pieces, as the writer writes
// them, and only the end of the input ends the text.
//
//   const InputRead in = readAllInput(STDIN_FILENO, 12003);
//   if (in.status != InputRead::Status::Complete) print(in.error);

#include <QByteArray>
#include <QString>

namespace platform {

struct InputRead {
    enum class Status {
        Complete, // `bytes` is everything up to the end of the input
        TooLong,  // more than the limit arrived; reading stopped there
        Failed,   // closed, a folder, or a read error; `error` says which
    };
    Status status = Status::Failed;
    QByteArray bytes;
    QString error;
};

// Blocks until the end of the input, or until more than `limit` bytes came.
InputRead readAllInput(int fd, qsizetype limit);

} // namespace platform
