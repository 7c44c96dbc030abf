// The real `lumino` under a low limit on open files, hit by more connections
// at once than it can hold: it takes what it can, the rest wait, and once
// the burst is over it still listens, so a later start reaches it instead of
// opening a second sign on the same data folder.

#include "support/LuminoProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

namespace {

// Opens `count` connections to the socket at `path` without waiting; those
// the listen queue has no room for are refused at once. Gives the
// descriptors of those that connected.
std::vector<int> connectMany(const QString& path, int count)
{
    std::vector<int> fds;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), std::min<size_t>(native.size(), sizeof address.sun_path - 1));
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            fds.push_back(fd);
        else
            ::close(fd);
    }
    return fds;
}

class ConnectionBurst : public ::testing::TestWithParam<int> {};

TEST_P(ConnectionBurst, TheSignKeepsListeningAndALaterStartReachesIt)
{
    const int openFiles = GetParam();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString data = tmp.path() + "/data";
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/runtime"));
    const QProcessEnvironment env = LuminoProcess::environment(tmp.path() + "/runtime");
    LuminoProcess sign(env);
    sign.start({"--data-dir", data}, [openFiles] {
        const rlimit files{rlim_t(openFiles), rlim_t(openFiles)};
        ::setrlimit(RLIMIT_NOFILE, &files);
    });
    ASSERT_TRUE(sign.waitForLog("instance channel: listening on ")) << sign.errors().toStdString();
    const QRegularExpression listening(QStringLiteral("instance channel: listening on (\\S+)"));
    const QString socketPath = listening.match(QString::fromUtf8(sign.errors())).captured(1);
    ASSERT_FALSE(socketPath.isEmpty());

    // More connections than the sign may open files, held until it has
    // taken as many as it holds at once.
    std::vector<int> burst = connectMany(socketPath, openFiles + openFiles / 3);
    EXPECT_GT(int(burst.size()), openFiles / 4);
    EXPECT_TRUE(sign.waitForLog("as many as it takes at once; the others wait their turn", 10000))
        << sign.errors().toStdString();
    for (int fd : burst)
        ::close(fd);

    QProcess second;
    second.setProcessEnvironment(env);
    second.setStandardInputFile(QProcess::nullDevice());
    second.start(LuminoProcess::binary(), {"--data-dir", data, "--display", "After the burst"});
    const bool ended = second.waitForFinished(30000);
    if (!ended) {
        second.kill();
        second.waitForFinished(5000);
    }
    EXPECT_TRUE(ended) << "the later start did not end: it opened a sign of its own";
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(second.readAllStandardOutput().contains("the running Lumino shows the new message"));
    EXPECT_TRUE(sign.isRunning());
    EXPECT_EQ(sign.terminate(), std::optional<int>(0)) << sign.errors().toStdString();
    QStringList saved;
    for (const QString& name : QDir(data + "/Documents").entryList({"*.txt"}, QDir::Files)) {
        QFile f(data + "/Documents/" + name);
        if (f.open(QIODevice::ReadOnly))
            saved << QString::fromUtf8(f.readAll());
    }
    EXPECT_TRUE(saved.contains("After the burst")) << saved.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(OpenFileLimits, ConnectionBurst, ::testing::Values(300, 1024));

} // namespace
