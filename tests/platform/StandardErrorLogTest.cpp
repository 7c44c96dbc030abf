// The log on standard error: each entry, however long and however many lines
// it holds, leaves in one write. Standard error is, for the test, a socket
// that keeps the bounds of each write, so every write arrives as one packet.

#include "platform/Log.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Standard error goes to a packet socket while in scope.
class StandardErrorAsPackets {
public:
    StandardErrorAsPackets()
    {
        int ends[2] = {-1, -1};
        ok_ = ::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) == 0;
        if (!ok_)
            return;
        reader_ = ends[0];
        const int room = 1024 * 1024;
        ::setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
        ::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ok_ = saved_ >= 0 && ::dup2(ends[1], STDERR_FILENO) >= 0;
        ::close(ends[1]);
    }
    ~StandardErrorAsPackets()
    {
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
        if (reader_ >= 0)
            ::close(reader_);
    }
    bool ok() const { return ok_; }
    // The packets written so far, one per write.
    QList<QByteArray> packets()
    {
        QList<QByteArray> result;
        QByteArray buffer(4 * 1024 * 1024, '\0');
        for (;;) {
            const ssize_t n = ::recv(reader_, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT);
            if (n < 0)
                return result;
            result.append(buffer.left(qsizetype(n)));
        }
    }

private:
    bool ok_ = false;
    int reader_ = -1;
    int saved_ = -1;
};

// A dump of `lines` paths, as a save logs the documents folder.
QString folderDump(int lines)
{
    QString dump = QStringLiteral("(");
    for (int i = 0; i < lines; ++i)
        dump += QStringLiteral("\n    \"20200101-%1.txt\"%2").arg(i, 6, 10, QLatin1Char('0')).arg(i + 1 < lines ? "," : "");
    return dump + QStringLiteral("\n)");
}

} // namespace

TEST(StandardErrorLog, EachEntryLeavesInOneWrite)
{
    const std::pair<const char*, QString> entries[] = {
        {"a short line", QStringLiteral("the fileList is 3")},
        {"a dump of 2,000 paths", folderDump(2000)},
        {"one long line without breaks", QString(20000, u'x')},
        {"characters beyond ASCII", QStringLiteral(u"Current device iPhone \u2764\uFE0F \U0001F680")},
    };
    for (const auto& [what, entry] : entries) {
        SCOPED_TRACE(what);
        StandardErrorAsPackets err;
        ASSERT_TRUE(err.ok());
        platform::StandardErrorLog log;
        log.write(entry);
        const QList<QByteArray> packets = err.packets();
        ASSERT_EQ(packets.size(), 1);
        EXPECT_EQ(packets.first(), "lumino: " + entry.toUtf8() + '\n');
    }
}
