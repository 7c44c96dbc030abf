// `lumino --show-last`, as the systemd unit starts it: straight into the sign
// with the lines kept from the last run, saving nothing again, and back so
// after a SIGKILL under the unit, run by a systemd user manager of the
// test's own. The real program on a virtual X display; the sign is known by
// its window covering the screen and by its picture.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/VirtualDisplay.h"

namespace {

QString luminoBinary()
{
    return QStringLiteral(LUMINO_BINARY_DIR "/src/lumino");
}

struct Files {
    QStringList names;
    QList<QDateTime> times;
    bool operator==(const Files&) const = default;
};

Files documents(const QString& dataDir)
{
    Files f;
    for (const QFileInfo& i : QDir(dataDir + QStringLiteral("/Documents")).entryInfoList(QDir::Files, QDir::Name)) {
        f.names.append(i.fileName());
        f.times.append(i.lastModified());
    }
    return f;
}

QByteArray output(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForFinished(30000))
        return {};
    return p.readAllStandardOutput().trimmed();
}

// A first run keeps a line, as typed and confirmed, and ends; false when it
// could not.
bool keepALine(const QString& dataDir, QProcessEnvironment env)
{
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LUMINO_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(luminoBinary(), {"--data-dir", dataDir, "--display", "OPEN", "--loop", "on"});
    QByteArray out;
    while (!out.contains("lumino: first frame") && first.waitForReadyRead(30000))
        out += first.readAllStandardOutput();
    const bool kept = out.contains("lumino: first frame")
        && QTest::qWaitFor([&] { return !documents(dataDir).names.isEmpty(); }, 10000);
    first.terminate();
    return first.waitForFinished(30000) && kept;
}

// Within `ms`, the sign of process `pid` covers the 1280x720 screen, and the
// line scrolls across it in its colour (line 1's pink) as soon as it has
// moved in; `why` says what was seen otherwise.
bool signShown(qint64 pid, const QProcessEnvironment& env, const QString& shot, int ms, std::string* why)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    const QColor pink = QColor::fromHsvF(325 / 359.0, 1, 1);
    int seen = 0;
    QByteArray geometry;
    const bool shown = QTest::qWaitFor(
        [&] {
            const QString window = QString::fromLatin1(
                output(xdotool, {"search", "--onlyvisible", "--pid", QString::number(pid)}, env).split('\n').first());
            if (window.isEmpty())
                return false;
            geometry = output(xdotool, {"getwindowgeometry", window}, env);
            if (!geometry.contains("1280x720"))
                return false;
            output(import, {"-window", "root", shot}, env);
            const QImage image(shot);
            seen = 0;
            for (int y = 0; y < image.height(); y += 4)
                for (int x = 0; x < image.width(); x += 4) {
                    const QColor c = image.pixelColor(x, y);
                    seen += std::abs(c.red() - pink.red()) + std::abs(c.green() - pink.green())
                            + std::abs(c.blue() - pink.blue())
                        < 60;
                }
            return seen > 2000;
        },
        ms);
    *why = geometry.toStdString() + ", " + std::to_string(seen) + " pink samples";
    return shown;
}

} // namespace

TEST(ShowLast, StartsIntoTheSignWithTheKeptLinesAndSavesNothingAgain)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    ASSERT_FALSE(xvfb.isEmpty() || xdotool.isEmpty() || import.isEmpty()) << "Xvfb, xdotool, ImageMagick: scripts/packages.txt";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dataDir = tmp.filePath(QStringLiteral("data"));
    const QString runtime = tmp.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    ASSERT_TRUE(keepALine(dataDir, env));
    const Files kept = documents(dataDir);
    ASSERT_FALSE(kept.names.isEmpty());

    VirtualDisplay display(xvfb);
    ASSERT_FALSE(display.name().isEmpty());
    env.insert(QStringLiteral("DISPLAY"), display.name());
    env.insert(QStringLiteral("LUMINO_REPORT_FIRST_FRAME"), QStringLiteral("1"));

    QProcess sign;
    sign.setProcessEnvironment(env);
    sign.start(luminoBinary(), {"--data-dir", dataDir, "--show-last"});
    struct Stop {
        QProcess& p;
        ~Stop()
        {
            p.terminate();
            p.waitForFinished(30000);
        }
    } stopSign{sign};
    QByteArray out;
    while (!out.contains("lumino: first frame") && sign.waitForReadyRead(30000))
        out += sign.readAllStandardOutput();
    ASSERT_TRUE(out.contains("lumino: first frame")) << sign.readAllStandardError().toStdString();
    std::string why;
    EXPECT_TRUE(signShown(sign.processId(), env, tmp.filePath(QStringLiteral("screen.png")), 20000, &why)) << why;
    EXPECT_EQ(documents(dataDir), kept) << "nothing saved again";
    EXPECT_EQ(sign.state(), QProcess::Running);
}

// The shipped unit, run by a systemd user manager of the test's own (in a
// mount namespace of its own, where systemd is told it was booted: the
// machine may have no user manager), brings the sign back after a SIGKILL,
// in display mode with the same lines.
TEST(ShowLast, TheUserUnitBringsTheSignBackAfterASigkill)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString systemctl = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    const QString nsenter = QStandardPaths::findExecutable(QStringLiteral("nsenter"));
    const QString systemd = QStringLiteral("/lib/systemd/systemd");
    ASSERT_FALSE(xvfb.isEmpty() || systemctl.isEmpty() || unshare.isEmpty() || nsenter.isEmpty()
                 || !QFileInfo(systemd).isExecutable())
        << "Xvfb, systemd, util-linux: scripts/packages.txt";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dataDir = tmp.filePath(QStringLiteral("data"));
    const QString runtime = tmp.filePath(QStringLiteral("runtime"));
    const QString home = tmp.filePath(QStringLiteral("home"));
    const QString units = home + QStringLiteral("/.config/systemd/user");
    QDir().mkpath(runtime);
    // A name of this run's own: user managers of two runs at once share the
    // machine's cgroup tree, and two units of one name would share a cgroup.
    const QString unitName = QStringLiteral("lumino-test-%1.service").arg(QCoreApplication::applicationPid());
    QDir().mkpath(units + "/" + unitName + ".d");
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("HOME"), home);

    ASSERT_TRUE(keepALine(dataDir, env));
    const Files kept = documents(dataDir);
    VirtualDisplay display(xvfb);
    ASSERT_FALSE(display.name().isEmpty());

    // The unit as shipped, naming this build's binary with the test's data
    // folder; the session's display comes from a drop-in, as a session's
    // environment would give it.
    QFile in(QStringLiteral(LUMINO_SOURCE_DIR "/packaging/lumino.service.in"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QFile unit(units + "/" + unitName);
    ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
    unit.write(in.readAll().replace("@LUMINO_BINARY@", (luminoBinary() + QStringLiteral(" --data-dir ") + dataDir).toUtf8()));
    unit.close();
    QFile dropIn(units + "/" + unitName + ".d/session.conf");
    ASSERT_TRUE(dropIn.open(QIODevice::WriteOnly));
    dropIn.write(QStringLiteral("[Service]\nEnvironment=DISPLAY=%1 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=%2\n")
                     .arg(display.name(), runtime)
                     .toUtf8());
    dropIn.close();

    // The manager: systemd runs as a user manager only where it finds
    // /run/systemd/system, which is given to it alone; systemctl asks it
    // from within the same namespace.
    QProcess manager;
    manager.setProcessEnvironment(env);
    manager.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList namespaceArgs =
        geteuid() == 0 ? QStringList{"--mount"} : QStringList{"--map-root-user", "--mount"};
    manager.start(unshare, namespaceArgs + QStringList{"sh", "-c",
                                                       "mount -t tmpfs tmpfs /run/systemd && mkdir /run/systemd/system "
                                                       "&& exec \"$0\" --user",
                                                       systemd});
    ASSERT_TRUE(manager.waitForStarted(10000));
    struct StopManager {
        QProcess& p;
        ~StopManager()
        {
            p.terminate(); // the manager stops its units, then itself
            if (!p.waitForFinished(30000))
                p.kill(), p.waitForFinished(10000);
        }
    } stopManager{manager};
    const QStringList enter = QStringList{"--target", QString::number(manager.processId())}
        + (geteuid() == 0 ? QStringList{"--mount"} : QStringList{"--user", "--mount", "--preserve-credentials"});
    const auto ctl = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(nsenter, enter + QStringList{systemctl, "--user"} + args);
        p.waitForFinished(30000);
        return std::pair(p.exitCode(), p.readAll().trimmed());
    };
    const bool running = QTest::qWaitFor([&] { return ctl({"is-system-running"}).second == "running"; }, 20000);
    if (!running && manager.state() != QProcess::Running) {
        const QByteArray said = manager.readAll();
        if (said.contains("Operation not permitted") || said.contains("unshare failed"))
            GTEST_SKIP() << "no mount namespace for a user manager of the test's own: " << said.toStdString();
    }
    ASSERT_TRUE(running) << ctl({"is-system-running"}).second.toStdString() << "\n" << manager.readAll().toStdString();

    const auto [started, startOutput] = ctl({"start", unitName});
    ASSERT_EQ(started, 0) << startOutput.toStdString();
    const auto mainPid = [&] { return ctl({"show", "-p", "MainPID", "--value", unitName}).second.toLongLong(); };
    const qint64 first = mainPid();
    ASSERT_GT(first, 0);
    QProcessEnvironment x = env;
    x.insert(QStringLiteral("DISPLAY"), display.name());
    std::string why;
    ASSERT_TRUE(signShown(first, x, tmp.filePath(QStringLiteral("first.png")), 30000, &why)) << why;

    ASSERT_EQ(::kill(pid_t(first), SIGKILL), 0);
    qint64 again = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (again = mainPid()) > 0 && again != first; }, 20000))
        << ctl({"status", unitName}).second.toStdString();
    EXPECT_EQ(ctl({"show", "-p", "NRestarts", "--value", unitName}).second, "1");
    EXPECT_TRUE(signShown(again, x, tmp.filePath(QStringLiteral("again.png")), 30000, &why)) << why;
    EXPECT_EQ(documents(dataDir), kept) << "nothing saved again";
    ctl({"stop", unitName});
}
