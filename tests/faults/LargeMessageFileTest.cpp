// The real `lumino` with a message file far larger than any message in its
// Documents folder: the sign reads only what a message can be, in the list
// and when it compares a new message with the saved ones, so its memory
// stays that of a sign without the file; the log says so once.

#include "support/LuminoProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

TEST(LargeMessageFile, IsReadOnlyAsFarAsAMessageAndLoggedOnce)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString data = tmp.path() + "/data";
    ASSERT_TRUE(QDir().mkpath(data + "/Documents"));
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/runtime"));
    {
        // A gigabyte, sparse (no disk): a line of text, then zeros.
        QFile f(data + "/Documents/20200101-090000.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Hello from a long file");
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    const QProcessEnvironment env = LuminoProcess::environment(tmp.path() + "/runtime");
    LuminoProcess sign(env);
    // A bound on the heap, so that a sign that reads the whole file fails
    // here instead of taking the machine's memory.
    sign.start({"--data-dir", data}, [] { LuminoProcess::limitHeap(rlim_t(2) << 30); });
    ASSERT_TRUE(sign.waitForLog("instance channel: listening on")) << sign.errors().toStdString();
    const QByteArray cut = "the message file 20200101-090000.txt is longer than a message (4000 characters)";
    EXPECT_TRUE(sign.waitForLog(cut, 20000)) << sign.errors().toStdString();

    // A new message: saved, compared with every saved one, listed again.
    QProcess second;
    second.setProcessEnvironment(env);
    second.setStandardInputFile(QProcess::nullDevice());
    second.start(LuminoProcess::binary(), {"--data-dir", data, "--display", "Open"});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(data + "/Documents/20200101-090000.txt"));

    const std::optional<qint64> peak = sign.peakResidentKiB();
    ASSERT_TRUE(peak.has_value());
    EXPECT_LT(*peak, LuminoProcess::residentBound(512 * 1024)) << "resident memory peaked at " << *peak << " KiB";
    EXPECT_EQ(sign.terminate(), std::optional<int>(0));
    EXPECT_EQ(sign.errors().count(cut), 1) << sign.errors().toStdString();
}

} // namespace
