/*
 * Interrupts writeFileAtomically() in two ways, with SIGKILL in a forked child and with a file
 * size limit in the test's own process, then reads the file back. Both tests first write a known
 * content, so there is an earlier version that can survive. They compare whole contents, not just
 * sizes.
 */
#include "support/FileSizeLimit.h"

#include "platform/FileManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty, which equals none of the expected contents, so a
// vanished file fails the checks too.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A process killed in the middle of replacing a file leaves the file with
// either its old or its new content, never a torn or empty one.
TEST(AtomicWrite, AKilledWriterLeavesTheOldOrTheNewContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20261218-140501.txt"));
    // Each content is 1 MiB of a single letter, so a mixture of both or a shortened file equals
    // neither.
    const QByteArray a(1 << 20, 'a');
    const QByteArray b(1 << 20, 'b');
    ASSERT_TRUE(platform::writeFileAtomically(path, a));
    for (int round = 0; round < 5; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes without end, telling the parent once it is under way.
            for (int i = 0;; ++i) {
                platform::writeFileAtomically(path, i % 2 ? a : b);
                // Round 2 signals after its third write, so the kill comes after a different
                // number of writes in each round.
                if (i == round)
                    (void)!write(ready[1], "x", 1);
            }
        }
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so no write can still be under way when the file is read.
        waitpid(child, &status, 0);
        close(ready[0]);
        close(ready[1]);
        const QByteArray now = contentOf(path);
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
}

TEST(AtomicWrite, AFullDiskLeavesTheEarlierContentAndNoStrayFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.txt"));
    ASSERT_TRUE(platform::writeFileAtomically(path, "earlier"));
    QString error;
    bool wrote = true;
    {
        FileSizeLimit limit(1024);
        wrote = platform::writeFileAtomically(path, QByteArray(8192, 'x'), &error);
    }
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contentOf(path), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"m.txt"});
}
