// The real `lumino`, started for one data folder in ways that used to end
// with two signs writing it: a start that cannot reach the running sign, and
// starts with and without $XDG_RUNTIME_DIR (a desktop session and cron, ssh
// or sudo), and a temporary folder another user prepared.

#include "support/LuminoProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Ended {
    bool ended = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A start that is to end by itself; one that does not within the bound
// (it opened a sign of its own) is killed.
Ended run(const QProcessEnvironment& env, const QStringList& arguments)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(LuminoProcess::binary(), arguments);
    Ended e;
    e.ended = p.waitForStarted() && p.waitForFinished(30000);
    if (!e.ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    e.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    e.out = p.readAllStandardOutput();
    e.err = p.readAllStandardError();
    return e;
}

class OneSignPerDataFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        for (const char* folder : {"/runtime", "/temp"}) {
            ASSERT_TRUE(QDir().mkpath(tmp.path() + folder));
            ASSERT_EQ(::chmod(QFile::encodeName(tmp.path() + folder).constData(), 0700), 0);
        }
    }
    QString data() const { return tmp.path() + "/data"; }
    // With the runtime folder, or without it as under cron; the temporary
    // folder is the test's own either way.
    QProcessEnvironment env(bool withRuntimeDir) const
    {
        QProcessEnvironment e = LuminoProcess::environment(withRuntimeDir ? tmp.path() + "/runtime" : QString());
        e.insert("TMPDIR", tmp.path() + "/temp");
        return e;
    }
    QString startSign(LuminoProcess& sign)
    {
        sign.start({"--data-dir", data()});
        if (!sign.waitForLog("instance channel: listening on "))
            return QString();
        return QRegularExpression(QStringLiteral("instance channel: listening on (\\S+)"))
            .match(QString::fromUtf8(sign.errors()))
            .captured(1);
    }

    QTemporaryDir tmp;
};

TEST_F(OneSignPerDataFolder, AStartThatCannotReachTheSignSaysSoAndOpensNoOther)
{
    LuminoProcess sign(env(true));
    const QString socket = startSign(sign);
    ASSERT_FALSE(socket.isEmpty()) << sign.errors().toStdString();
    // The sign runs, but nothing answers where it listened.
    ASSERT_EQ(::unlink(QFile::encodeName(socket).constData()), 0);

    const Ended second = run(env(true), {"--data-dir", data(), "--display", "Nobody hears this"});
    EXPECT_TRUE(second.ended) << "the start opened a second sign on the data folder";
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains("but it does not answer; not starting a second one")) << second.err.toStdString();
    EXPECT_EQ(sign.terminate(), std::optional<int>(0));
}

// A copy of a data folder, made while its sign runs, holds the record of
// where that sign listens; a start for the copy is a sign of its own and
// never hands its message to the original's.
TEST_F(OneSignPerDataFolder, ACopyOfTheDataFolderHasASignOfItsOwn)
{
    LuminoProcess sign(env(true));
    ASSERT_FALSE(startSign(sign).isEmpty()) << sign.errors().toStdString();
    const QString copy = tmp.path() + "/copy";
    ASSERT_TRUE(QDir().mkpath(copy));
    ASSERT_TRUE(QFile::copy(data() + "/lumino.socket", copy + "/lumino.socket"));
    LuminoProcess other(env(true));
    other.start({"--data-dir", copy, "--display", "In the copy"});
    EXPECT_TRUE(other.waitForLog("instance channel: listening on ")) << other.errors().toStdString();
    // The copy's own sign answers the copy's starts.
    const Ended again = run(env(true), {"--data-dir", copy, "--display", "Again in the copy"});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(other.terminate(), std::optional<int>(0));
    EXPECT_EQ(sign.terminate(), std::optional<int>(0));
    for (const QString& name : QDir(data() + "/Documents").entryList({"*.txt"}, QDir::Files)) {
        QFile f(data() + "/Documents/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_NE(f.readAll(), "In the copy") << name.toStdString();
    }
}

class AcrossEnvironments : public OneSignPerDataFolder, public ::testing::WithParamInterface<bool> {};

TEST_P(AcrossEnvironments, ALaterStartFindsTheSignWhateverItsEnvironment)
{
    const bool signHasRuntimeDir = GetParam();
    LuminoProcess sign(env(signHasRuntimeDir));
    ASSERT_FALSE(startSign(sign).isEmpty()) << sign.errors().toStdString();
    const Ended second = run(env(!signHasRuntimeDir), {"--data-dir", data(), "--display", "Across"});
    EXPECT_TRUE(second.ended) << "the start opened a second sign on the data folder";
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains("the running Lumino shows the new message")) << second.out.toStdString();
    EXPECT_EQ(sign.terminate(), std::optional<int>(0));
    QStringList saved;
    for (const QString& name : QDir(data() + "/Documents").entryList({"*.txt"}, QDir::Files)) {
        QFile f(data() + "/Documents/" + name);
        if (f.open(QIODevice::ReadOnly))
            saved << QString::fromUtf8(f.readAll());
    }
    EXPECT_TRUE(saved.contains("Across")) << saved.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(SignWithAndWithoutRuntimeDir, AcrossEnvironments, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SignInASession" : "SignWithoutSession");
                         });

// Another user made the folder the sign's socket would go in without
// $XDG_RUNTIME_DIR: the sign listens in a folder of its own instead, and a
// later start finds it there.
TEST_F(OneSignPerDataFolder, AFolderAnotherUserMadeFirstIsNotUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a folder that belongs to another user";
    const QString planted = tmp.path() + QStringLiteral("/temp/lumino-%1").arg(::getuid());
    ASSERT_TRUE(QDir().mkpath(planted));
    ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0777), 0);

    LuminoProcess sign(env(false));
    const QString socket = startSign(sign);
    ASSERT_FALSE(socket.isEmpty()) << sign.errors().toStdString();
    EXPECT_FALSE(socket.startsWith(planted + "/")) << socket.toStdString();
    const Ended second = run(env(false), {"--data-dir", data(), "--display", "Not fooled"});
    EXPECT_TRUE(second.ended) << "the start opened a second sign on the data folder";
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(QDir(planted).isEmpty());
    EXPECT_EQ(sign.terminate(), std::optional<int>(0));
}

} // namespace
