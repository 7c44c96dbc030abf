// The real `lumino` on a desktop: Qt's own options reach Qt, a second plain
// start brings the running window to the front with the keyboard (on a
// virtual X display), and the log holds each of its lines once, in categories
// that Qt's logging rules can silence.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/VirtualDisplay.h"

namespace {

QString luminoBinary()
{
    return QStringLiteral(LUMINO_BINARY_DIR "/src/lumino");
}

// An environment with no display of any kind and a private runtime folder.
QProcessEnvironment bareEnvironment(const QString& runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_LOGGING_RULES", "QT_MESSAGE_PATTERN"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("LUMINO_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    return env;
}

// A started `lumino` that has drawn its first frame; ended when it goes.
class Running {
public:
    Running(const QProcessEnvironment& env, const QStringList& arguments)
    {
        process.setProcessEnvironment(env);
        process.start(luminoBinary(), arguments);
        if (!process.waitForStarted())
            return;
        while (!out.contains("lumino: first frame") && process.waitForReadyRead(30000))
            out += process.readAllStandardOutput();
        drawn = out.contains("lumino: first frame");
    }
    ~Running() { stop(); }
    // Ends it with SIGTERM; what it wrote to standard error.
    QByteArray stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(30000);
        }
        err += process.readAllStandardError();
        return err;
    }
    QProcess process;
    QByteArray out, err;
    bool drawn = false;
};

struct Folders {
    Folders()
    {
        runtime = tmp.path() + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dataDir = {QStringLiteral("--data-dir"), tmp.path() + QStringLiteral("/data")};
    }
    QTemporaryDir tmp;
    QString runtime;
    QStringList dataDir;
};

// The lines that begin with "lumino: ", and how often each came.
QMap<QByteArray, int> entryCounts(const QByteArray& err)
{
    QMap<QByteArray, int> counts;
    for (const QByteArray& line : err.split('\n'))
        if (line.startsWith("lumino: "))
            ++counts[line];
    return counts;
}

QByteArray run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    p.waitForFinished(30000);
    return p.readAllStandardOutput().trimmed();
}

// The environment of a sign on Qt's offscreen platform.
QProcessEnvironment offscreen(const Folders& f)
{
    QProcessEnvironment env = bareEnvironment(f.runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// A start of lumino for the folders' data folder, ended; its exit code
// stays -1 when it did not end within 30 s.
struct Ended {
    Ended(const QProcessEnvironment& env, const Folders& f, const QStringList& arguments)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(luminoBinary(), f.dataDir + arguments);
        if (p.waitForFinished(30000))
            code = p.exitCode();
        else
            p.kill();
        out = p.readAllStandardOutput();
        err = p.readAllStandardError();
    }
    int code = -1;
    QByteArray out, err;
};

} // namespace

TEST(DesktopIntegration, QtsPlatformOptionReachesQt)
{
    Folders f;
    // No display in the environment: only `-platform offscreen` makes a window possible.
    Running lumino(bareEnvironment(f.runtime), f.dataDir + QStringList{"-platform", "offscreen", "--display", "Hi"});
    EXPECT_TRUE(lumino.drawn) << lumino.stop().toStdString();
    const QByteArray err = lumino.stop();
    EXPECT_FALSE(err.contains("unknown option")) << err.toStdString();
    EXPECT_FALSE(err.contains("no display")) << err.toStdString();
}

TEST(DesktopIntegration, EachLogLineComesOnceAndARuleSilencesItsCategory)
{
    struct Case {
        const char* rules;
        bool library;
    };
    for (const Case& c : {Case{"", true}, Case{"lumino.library.info=false", false}}) {
        SCOPED_TRACE(c.rules);
        Folders f;
        QProcessEnvironment env = bareEnvironment(f.runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (*c.rules)
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QString::fromLatin1(c.rules));
        Running lumino(env, f.dataDir);
        ASSERT_TRUE(lumino.drawn);
        const QByteArray err = lumino.stop();
        const QMap<QByteArray, int> counts = entryCounts(err);
        for (auto it = counts.begin(); it != counts.end(); ++it)
            EXPECT_EQ(it.value(), 1) << it.key().toStdString();
        EXPECT_EQ(counts.value("lumino: Current device iPod touch"), 1) << err.toStdString();
        // The first start lists an empty folder, writes the sample messages
        // and dumps the folder, then lists the eight of them.
        EXPECT_EQ(counts.value("lumino: the fileList is 0"), c.library ? 1 : 0) << err.toStdString();
        EXPECT_EQ(counts.value("lumino: the fileList is 8"), c.library ? 1 : 0) << err.toStdString();
        EXPECT_EQ(err.contains("\"20131122-200000.txt\""), c.library) << err.toStdString();
        EXPECT_FALSE(err.contains("interface:")) << err.toStdString();
    }
}

// Under a virtual X display without a window manager: the focus taken away
// to the root window comes back to Lumino's window on a second plain start.
TEST(DesktopIntegration, ASecondPlainStartBringsTheWindowToTheFrontWithTheKeyboard)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool (scripts/packages.txt)";
    VirtualDisplay display(xvfb);
    ASSERT_FALSE(display.name().isEmpty());

    Folders f;
    QProcessEnvironment env = bareEnvironment(f.runtime);
    env.insert(QStringLiteral("DISPLAY"), display.name());
    Running first(env, f.dataDir);
    ASSERT_TRUE(first.drawn) << first.stop().toStdString();
    const QByteArray window = run(xdotool, {"search", "--onlyvisible", "--pid", QString::number(first.process.processId())}, env)
                                  .split('\n')
                                  .first();
    ASSERT_FALSE(window.isEmpty());
    const QByteArray root = run(xdotool, {"search", "--maxdepth", "0", "--name", ""}, env).split('\n').first();
    ASSERT_FALSE(root.isEmpty());
    run(xdotool, {"windowfocus", "--sync", QString::fromLatin1(root)}, env);
    ASSERT_NE(run(xdotool, {"getwindowfocus"}, env), window) << "the focus did not leave Lumino";

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(luminoBinary(), f.dataDir);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.readAllStandardOutput(),
              "lumino: Lumino already runs for this data folder; its window was brought to the front\n");
    // The running one raised and activated its window before it answered.
    EXPECT_EQ(run(xdotool, {"getwindowfocus"}, env), window);
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

// A script over ssh has no display: its start hands the message to the sign
// that runs for the data folder, and says so, without a window of its own.
TEST(DesktopIntegration, ASecondStartWithoutADisplayChangesTheRunningSign)
{
    Folders f;
    Running first(offscreen(f), f.dataDir);
    ASSERT_TRUE(first.drawn) << first.stop().toStdString();

    const Ended second(bareEnvironment(f.runtime), f, {"--display", "Back at noon"});
    EXPECT_EQ(second.code, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, "lumino: the running Lumino shows the new message\n");
    EXPECT_EQ(first.process.state(), QProcess::Running);

    // With nothing running, the same start says why it cannot show a window.
    first.stop();
    const Ended alone(bareEnvironment(f.runtime), f, {});
    EXPECT_EQ(alone.code, 1);
    EXPECT_TRUE(alone.err.contains("lumino: no display to show the window on"));
}

// A display that is named but does not answer (a stale DISPLAY in a script)
// is no display: the start hands its message over, and alone it says which
// display did not answer instead of letting the window system end it.
TEST(DesktopIntegration, ASecondStartOnADisplayThatDoesNotAnswerChangesTheRunningSign)
{
    Folders f;
    Running first(offscreen(f), f.dataDir);
    ASSERT_TRUE(first.drawn) << first.stop().toStdString();

    QProcessEnvironment stale = bareEnvironment(f.runtime);
    stale.insert(QStringLiteral("DISPLAY"), QStringLiteral(":98"));
    const Ended second(stale, f, {"--display", "Back at noon"});
    EXPECT_EQ(second.code, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, "lumino: the running Lumino shows the new message\n");
    EXPECT_EQ(first.process.state(), QProcess::Running);

    first.stop();
    const Ended alone(stale, f, {"-display", ":97"});
    EXPECT_EQ(alone.code, 2);
    EXPECT_TRUE(alone.err.contains("lumino: the window system cannot be started: the X display \":97\" does not answer"))
        << alone.err.toStdString();
}

// A start that would hand over refuses a sign screen that is not there, as
// a first start does, and leaves the running sign as it was.
TEST(DesktopIntegration, ASecondStartRefusesAScreenThatIsNotThere)
{
    Folders f;
    Running first(offscreen(f), f.dataDir);
    ASSERT_TRUE(first.drawn) << first.stop().toStdString();

    const Ended second(offscreen(f), f, {"--screen", "Projector", "--display", "Back at noon"});
    EXPECT_EQ(second.code, 2);
    EXPECT_TRUE(second.err.contains("no screen is called \"Projector\"")) << second.err.toStdString();
    EXPECT_TRUE(second.out.isEmpty());
    EXPECT_EQ(first.process.state(), QProcess::Running);
}
