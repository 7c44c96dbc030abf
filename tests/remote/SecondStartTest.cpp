// The real `lumino`: a second start with a message hands it to the first
// one and ends; the first applies it and keeps running.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The build's `lumino`, next to this test program's folder.
QString luminoBinary()
{
    return QStringLiteral(LUMINO_BINARY_DIR "/src/lumino");
}

// Reads the process's standard error until it holds `line`.
bool waitForErrorLine(QProcess& p, QByteArray* seen, const QByteArray& line)
{
    while (!seen->contains(line)) {
        if (!p.waitForReadyRead(30000))
            return false;
        *seen += p.readAllStandardError();
    }
    return true;
}

} // namespace

TEST(SecondStartTest, ASecondStartChangesTheRunningSignAndEnds)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString runtime = tmp.path() + "/runtime";
    ASSERT_TRUE(QDir().mkpath(runtime));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime);
    const QStringList dataDir = {"--data-dir", tmp.path() + "/data"};

    QProcess first;
    first.setProcessEnvironment(env);
    first.setReadChannel(QProcess::StandardError);
    first.start(luminoBinary(), dataDir + QStringList{"--display", "Back in 5 minutes"});
    ASSERT_TRUE(first.waitForStarted()) << first.errorString().toStdString();
    QByteArray firstErrors;
    ASSERT_TRUE(waitForErrorLine(first, &firstErrors, "instance channel: listening on " + runtime.toUtf8() + "/lumino/instance-"))
        << firstErrors.toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(luminoBinary(), dataDir + QStringList{"--display", "Open", "--speed", "9"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.readAllStandardOutput(), "lumino: the running Lumino shows the new message\n");
    ASSERT_TRUE(waitForErrorLine(first, &firstErrors, "remote: applied a request")) << firstErrors.toStdString();

    // From standard input, as a script pipes it.
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(luminoBinary(), dataDir + QStringList{"--display2", "-"});
    third.write("Closed at noon\n");
    third.closeWriteChannel();
    ASSERT_TRUE(third.waitForFinished(30000));
    EXPECT_EQ(third.exitCode(), 0) << third.readAllStandardError().toStdString();

    // A bad option is refused before anything is handed over.
    QProcess bad;
    bad.setProcessEnvironment(env);
    bad.start(luminoBinary(), dataDir + QStringList{"--hue", "blue"});
    ASSERT_TRUE(bad.waitForFinished(30000));
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_EQ(bad.readAllStandardError(), "lumino: --hue needs a number, not \"blue\"\n");

    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(30000));
    firstErrors += first.readAllStandardError();
    EXPECT_EQ(firstErrors.count("remote: applied a request"), 2) << firstErrors.toStdString();
    EXPECT_FALSE(firstErrors.contains("refused"));
}
