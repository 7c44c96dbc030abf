// The real `lumino` started with what it cannot use: a message argument of
// bytes that are no UTF-8, a window system that does not exist or cannot be
// reached. Each is refused with a reason and exit status 2, as a bad option
// is, and opens no sign. And a text on standard input that starts with a
// byte order mark is saved with it, as the message store keeps it.

#include "support/LuminoProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct Case {
    const char* name;
    const char* arguments; // after `lumino --data-dir DIR`, for /bin/sh
    const char* display;   // DISPLAY for the start; null: offscreen
    const char* expected;  // on standard error
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StartFaults : public ::testing::TestWithParam<Case> {};

TEST_P(StartFaults, AreRefusedWithAReasonAndStatus2)
{
    const Case& c = GetParam();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/runtime"));
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path() + "/runtime").constData(), 0700), 0);
    QProcessEnvironment env = LuminoProcess::environment(tmp.path() + "/runtime");
    if (c.display) {
        env.remove("QT_QPA_PLATFORM");
        env.remove("WAYLAND_DISPLAY");
        env.insert("DISPLAY", c.display);
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start("/bin/sh", {"-c", QStringLiteral("exec \"$0\" --data-dir \"$1\" %1").arg(c.arguments),
                        LuminoProcess::binary(), tmp.path() + "/data"});
    const bool ended = p.waitForStarted() && p.waitForFinished(30000);
    if (!ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "it opened a sign";
    const QByteArray errors = p.readAllStandardError();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(p.exitCode(), 2) << errors.toStdString();
    EXPECT_TRUE(errors.contains(c.expected)) << errors.toStdString();
    EXPECT_TRUE(QDir(tmp.path() + "/data/Documents").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    BadStarts, StartFaults,
    ::testing::Values(
        Case{"TextNotUtf8", "--display \"$(printf 'caf\\351')\"", nullptr, "the text of --display is not valid UTF-8"},
        Case{"Text2NotUtf8", "--display2 \"$(printf '\\377 x')\"", nullptr, "the text of --display2 is not valid UTF-8"},
        Case{"NoSuchPlatform", "-platform nonexistent", nullptr, "the window system cannot be started"},
        Case{"DisplayNotThere", "-display :99", ":98", "the window system cannot be started"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(StandardInputText, KeepsALeadingByteOrderMark)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/runtime"));
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path() + "/runtime").constData(), 0700), 0);
    const QString data = tmp.path() + "/data";
    const QProcessEnvironment env = LuminoProcess::environment(tmp.path() + "/runtime");
    LuminoProcess sign(env);
    sign.start({"--data-dir", data});
    ASSERT_TRUE(sign.waitForLog("instance channel: listening on")) << sign.errors().toStdString();

    QProcess p;
    p.setProcessEnvironment(env);
    p.start("/bin/sh", {"-c", "printf '\\357\\273\\277Hi' | exec \"$0\" --data-dir \"$1\" --display -",
                        LuminoProcess::binary(), data});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(sign.terminate(), std::optional<int>(0));
    QList<QByteArray> saved;
    for (const QString& name : QDir(data + "/Documents").entryList({"*.txt"}, QDir::Files)) {
        QFile f(data + "/Documents/" + name);
        if (f.open(QIODevice::ReadOnly))
            saved << f.readAll();
    }
    EXPECT_TRUE(saved.contains(QByteArray("\xEF\xBB\xBF" "Hi"))) << saved.size();
}

} // namespace
