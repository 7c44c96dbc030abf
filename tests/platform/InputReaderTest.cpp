// Standard input for `--display -`: read to its end however the writer
// splits it, refused with a reason when it is closed, a folder or too long.

#include "platform/desktop/InputReader.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <functional>
#include <thread>

using platform::InputRead;
using platform::readAllInput;

namespace {

struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe()
    {
        closeWriter();
        ::close(fds[0]);
    }
    int reader() const { return fds[0]; }
    void write(const QByteArray& bytes) { EXPECT_EQ(::write(fds[1], bytes.constData(), bytes.size()), bytes.size()); }
    void closeWriter()
    {
        if (fds[1] >= 0)
            ::close(fds[1]);
        fds[1] = -1;
    }
    // Bytes written and not yet read.
    int waiting() const
    {
        int n = 0;
        ::ioctl(fds[0], FIONREAD, &n);
        return n;
    }
    int fds[2] = {-1, -1};
};

} // namespace

// The writer pauses after the first piece; the reader has taken that piece
// before the second is written, and the text is both pieces.
TEST(InputReader, ReadsEveryPieceUpToTheEnd)
{
    Pipe pipe;
    pipe.write("Back in ");
    InputRead in;
    std::thread reader([&] { in = readAllInput(pipe.reader(), 100); });
    // Bounded: the reader takes what is there as soon as it runs.
    for (int i = 0; i < 10'000'000 && pipe.waiting() > 0; ++i)
        std::this_thread::yield();
    ASSERT_EQ(pipe.waiting(), 0);
    pipe.write("5 minutes\n");
    pipe.closeWriter();
    reader.join();
    EXPECT_EQ(in.status, InputRead::Status::Complete);
    EXPECT_EQ(in.bytes, QByteArray("Back in 5 minutes\n"));
    EXPECT_EQ(in.error, QString());
}

TEST(InputReader, RefusesWhatIsNoText)
{
    struct Case {
        const char* what;
        std::function<int()> open;
        InputRead::Status status;
        QString error;
        QByteArray bytes; // what was read; past the limit, one byte more than it
    };
    Pipe empty;
    empty.closeWriter();
    Pipe endless; // more than the limit, and never an end
    endless.write(QByteArray(30, 'x'));
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("From a file\n");
    file.flush();
    const QList<Case> cases = {
        {"closed",
         [] {
             int fds[2];
             (void)!::pipe(fds);
             ::close(fds[0]);
             ::close(fds[1]);
             return fds[0];
         },
         InputRead::Status::Failed, "standard input is closed", {}},
        {"a folder", [] { return ::open("/", O_RDONLY); }, InputRead::Status::Failed,
         "standard input is a folder, not a text", {}},
        {"over the limit", [&] { return ::dup(endless.reader()); }, InputRead::Status::TooLong, QString(),
         QByteArray(21, 'x')},
        {"empty", [&] { return ::dup(empty.reader()); }, InputRead::Status::Complete, QString(), {}},
        {"a file", [&] { return ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY); },
         InputRead::Status::Complete, QString(), "From a file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = c.open();
        const InputRead in = readAllInput(fd, 20);
        ::close(fd);
        EXPECT_EQ(in.status, c.status);
        EXPECT_EQ(in.error, c.error);
        EXPECT_EQ(in.bytes, c.bytes);
    }
}
