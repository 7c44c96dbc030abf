// The real `lumino` and the desktop's screen saver on a session bus of the
// test's own (dbus-daemon), where the test plays org.freedesktop.ScreenSaver:
// the sign holds the screen saver off while it runs and lets it go when it
// quits; a screen saver that never answers holds up neither the window nor
// quitting; a session bus that never answers is not waited on; and with no
// session bus at all, none is started for it.

#include "platform/desktop/SessionBus.h"
#include "support/LuminoProcess.h"
#include "support/VirtualDisplay.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// The screen saver's side: records each call; answers it, or never does.
class FakeScreenSaver final : public QDBusVirtualObject {
public:
    struct Call {
        QString member;
        QVariantList arguments;
    };
    explicit FakeScreenSaver(bool answers) : answers_(answers) {}

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"org.freedesktop.ScreenSaver\">"
                              "<method name=\"Inhibit\"><arg type=\"s\" direction=\"in\"/>"
                              "<arg type=\"s\" direction=\"in\"/><arg type=\"u\" direction=\"out\"/></method>"
                              "<method name=\"UnInhibit\"><arg type=\"u\" direction=\"in\"/></method>"
                              "</interface>");
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != kService)
            return false;
        calls.append({message.member(), message.arguments()});
        if (!answers_)
            return true; // kept waiting for good
        if (message.member() == u"Inhibit")
            connection.send(message.createReply(QVariant::fromValue(kCookie)));
        else
            connection.send(message.createReply());
        return true;
    }

    static constexpr quint32 kCookie = 4711;
    QList<Call> calls;

private:
    bool answers_;
};

class ScreenSaver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir().mkpath(runtime()));
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override
    {
        if (!busName.isEmpty())
            QDBusConnection::disconnectFromBus(busName);
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            daemon.waitForFinished(10000);
        }
    }

    QString runtime() const { return tmp.path() + "/runtime"; }

    // A session bus of the test's own, with `saver` on it as the screen saver.
    void startBus(FakeScreenSaver& saver)
    {
        const QString dbus = QStandardPaths::findExecutable("dbus-daemon");
        if (dbus.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed (scripts/packages.txt lists it)";
        daemon.start(dbus, {"--session", "--nofork", "--nopidfile", "--print-address=1",
                            "--address=unix:path=" + tmp.path() + "/bus"});
        ASSERT_TRUE(daemon.waitForStarted());
        QByteArray line;
        while (!line.contains('\n') && daemon.waitForReadyRead(10000))
            line += daemon.readAllStandardOutput();
        address = QString::fromUtf8(line.trimmed());
        ASSERT_FALSE(address.isEmpty()) << "the test's bus did not start";
        busName = QStringLiteral("screen saver test");
        QDBusConnection bus = QDBusConnection::connectToBus(address, busName);
        ASSERT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
        ASSERT_TRUE(bus.registerVirtualObject(kPath, &saver));
        ASSERT_TRUE(bus.registerService(kService));
    }

    QProcessEnvironment signEnvironment() const
    {
        QProcessEnvironment env = LuminoProcess::environment(runtime());
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        return env;
    }

    // Waits, handling the bus's calls meanwhile, until `saver` has `count` calls.
    static bool waitForCalls(const FakeScreenSaver& saver, int count)
    {
        return QTest::qWaitFor([&] { return saver.calls.size() >= count; }, 20000);
    }

    QTemporaryDir tmp;
    QProcess daemon;
    QString address;
    QString busName;
};

TEST_F(ScreenSaver, IsHeldOffWhileTheSignRunsAndLetGoWhenItQuits)
{
    FakeScreenSaver saver(true);
    startBus(saver);
    if (IsSkipped() || HasFatalFailure())
        return;
    LuminoProcess sign(signEnvironment());
    sign.start({"--data-dir", tmp.path() + "/data"});
    ASSERT_TRUE(waitForCalls(saver, 1)) << "the screen saver was never asked";
    EXPECT_EQ(saver.calls[0].member, "Inhibit");
    EXPECT_EQ(saver.calls[0].arguments, (QVariantList{"lumino", "Showing a message sign"}));

    ::kill(pid_t(sign.pid()), SIGTERM);
    ASSERT_TRUE(waitForCalls(saver, 2)) << "the screen saver was not let go";
    EXPECT_EQ(saver.calls[1].member, "UnInhibit");
    EXPECT_EQ(saver.calls[1].arguments, (QVariantList{QVariant::fromValue(FakeScreenSaver::kCookie)}));
    EXPECT_EQ(sign.waitForExit(20000), 0);
    QTest::qWait(100); // any call sent before the end has arrived by now
    EXPECT_EQ(saver.calls.size(), 2) << "held off once, let go once";
}

TEST_F(ScreenSaver, OneThatNeverAnswersHoldsUpNeitherTheWindowNorQuitting)
{
    FakeScreenSaver saver(false);
    startBus(saver);
    if (IsSkipped() || HasFatalFailure())
        return;
    LuminoProcess sign(signEnvironment());
    sign.start({"--data-dir", tmp.path() + "/data"});
    ASSERT_TRUE(waitForCalls(saver, 1));
    // The call is not answered; waiting for it would hold start-up for
    // D-Bus's 25 s. Start-up goes on at once.
    ASSERT_TRUE(sign.waitForLog("Current device", 10000)) << "the main screen was not loaded:\n"
                                                         << sign.errors().toStdString();
    EXPECT_FALSE(sign.errors().contains("the screen saver cannot be held off"))
        << "start-up went on only once the call had timed out";

    EXPECT_EQ(sign.terminate(20000), 0) << "quitting waited for the screen saver";
}

// Without a session bus, libdbus would start one on the X display for the
// first caller (dbus-launch writes its address under ~/.dbus); such a start
// can hang, and a bus of the sign's own has no screen saver on it anyway.
TEST_F(ScreenSaver, WithNoSessionBusNoneIsStartedForIt)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty() || !QFileInfo::exists("/usr/bin/dbus-launch"))
        GTEST_SKIP() << "Xvfb or dbus-launch is not installed (scripts/packages.txt lists them)";
    VirtualDisplay display(xvfb);
    ASSERT_FALSE(display.name().isEmpty()) << "no virtual display could be started";
    const QString home = tmp.path() + "/home";
    ASSERT_TRUE(QDir().mkpath(home));
    QProcessEnvironment env = LuminoProcess::environment(runtime());
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display.name());
    env.insert("HOME", home);
    LuminoProcess sign(env);
    sign.start({"--data-dir", tmp.path() + "/data"});
    ASSERT_TRUE(sign.waitForLog("Current device", 20000)) << sign.errors().toStdString();
    EXPECT_EQ(sign.terminate(20000), 0);
    EXPECT_FALSE(QFileInfo::exists(home + "/.dbus")) << "a session bus was started";
}

// Qt's accessibility bridge connects to the session bus from the GUI thread
// as the window loads, and would wait on a bus that takes the connection and
// never answers for as long as it stays so.
TEST_F(ScreenSaver, ASessionBusThatNeverAnswersHoldsUpNeitherTheWindowNorQuitting)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xvfb.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/packages.txt lists them)";
    VirtualDisplay display(xvfb);
    ASSERT_FALSE(display.name().isEmpty()) << "no virtual display could be started";
    QLocalServer silent; // takes connections, says nothing
    ASSERT_TRUE(silent.listen(tmp.path() + "/silent-bus"));
    QProcessEnvironment env = LuminoProcess::environment(runtime());
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display.name());
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + tmp.path() + "/silent-bus");
    LuminoProcess sign(env);
    sign.start({"--data-dir", tmp.path() + "/data"});
    const auto windowShows = [&] {
        QProcess search;
        search.setProcessEnvironment(env);
        search.start(xdotool, {"search", "--onlyvisible", "--name", "^Lumino$"});
        search.waitForFinished(10000);
        return !search.readAllStandardOutput().trimmed().isEmpty();
    };
    // The bus is given 10 s to answer before it is taken for none.
    EXPECT_TRUE(QTest::qWaitFor(windowShows, 30000)) << "the window did not show";
    EXPECT_TRUE(sign.waitForLog("does not answer: the screen saver is not held off", 1000))
        << sign.errors().toStdString();

    // A second start shows no window: it hands its message over without
    // asking the bus.
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(LuminoProcess::binary(), {"--data-dir", tmp.path() + "/data", "--display", "Hi"});
    ASSERT_TRUE(second.waitForFinished(30000));
    const QByteArray said = second.readAllStandardError();
    EXPECT_EQ(second.exitCode(), 0) << said.toStdString();
    EXPECT_FALSE(said.contains("session bus")) << said.toStdString();
    EXPECT_EQ(sign.terminate(20000), 0);
}

TEST(SessionBus, IsNamedByTheAddressOrTheRuntimeFoldersSocket)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString withSocket = tmp.path() + "/with-socket";
    const QString withFile = tmp.path() + "/with-file";
    ASSERT_TRUE(QDir().mkpath(withSocket) && QDir().mkpath(withFile));
    QLocalServer bus;
    ASSERT_TRUE(bus.listen(withSocket + "/bus"));
    QFile file(withFile + "/bus");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const struct {
        const char* name;
        QString address;
        QString runtime;
        bool named;
    } cases[] = {
        {"an address", "unix:path=/run/user/1000/bus", "", true},
        {"the address kept from starting one", "disabled:", withSocket, false},
        {"the runtime folder's bus socket", "", withSocket, true},
        {"a file where the socket would be", "", withFile, false},
        {"a runtime folder without a bus", "", tmp.path(), false},
        {"nothing", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env;
        if (!c.address.isEmpty())
            env.insert("DBUS_SESSION_BUS_ADDRESS", c.address);
        if (!c.runtime.isEmpty())
            env.insert("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(platform::namesSessionBus(env), c.named);
    }
}

} // namespace
