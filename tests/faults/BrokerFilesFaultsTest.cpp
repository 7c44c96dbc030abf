// The real `lumino` with broker settings whose files are no plain files: a
// named pipe where mqtt.json, the password file or the CA file should be,
// and mqtt.json as a link to an endless device. The sign starts, says in its
// log why it does not join the broker, keeps its memory, and ends on SIGTERM.

#include "support/LuminoProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

struct Case {
    const char* name;
    QByteArray settings;      // mqtt.json's content; empty: mqtt.json is `special` itself
    const char* special;      // the file that is a pipe or a link to /dev/zero
    bool endless;             // a link to /dev/zero rather than a pipe
    const char* expectedLog;  // what the log says, after "mqtt: not connecting: "
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BrokerFilesFaults : public ::testing::TestWithParam<Case> {};

TEST_P(BrokerFilesFaults, TheSignStartsSaysWhyAndEndsOnSigterm)
{
    const Case& c = GetParam();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString data = tmp.path() + "/data";
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/runtime"));
    if (!c.settings.isEmpty()) {
        QFile f(data + "/mqtt.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.settings);
    }
    const QString special = data + "/" + c.special;
    if (c.endless)
        ASSERT_TRUE(QFile::link("/dev/zero", special));
    else
        ASSERT_EQ(::mkfifo(QFile::encodeName(special).constData(), 0600), 0);

    LuminoProcess sign(LuminoProcess::environment(tmp.path() + "/runtime"));
    // A bound on the heap, so that a sign that reads without one fails here
    // instead of taking the machine's memory.
    sign.start({"--data-dir", data}, [] { LuminoProcess::limitHeap(rlim_t(2) << 30); });
    const QByteArray expected = QByteArray("mqtt: not connecting: ") + QByteArray(c.expectedLog).replace("%1", special.toUtf8());
    EXPECT_TRUE(sign.waitForLog(expected, 20000)) << sign.errors().toStdString();
    const std::optional<qint64> peak = sign.peakResidentKiB();
    ASSERT_TRUE(peak.has_value());
    EXPECT_LT(*peak, LuminoProcess::residentBound(1024 * 1024)) << "resident memory peaked at " << *peak << " KiB";
    EXPECT_EQ(sign.terminate(), std::optional<int>(0)) << sign.errors().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    PipesAndDevices, BrokerFilesFaults,
    ::testing::Values(
        Case{"SettingsPipe", {}, "mqtt.json", false, "%1 cannot be read: it is not a regular file (a pipe, socket or device)"},
        Case{"SettingsEndless", {}, "mqtt.json", true, "%1 cannot be read: it is not a regular file (a pipe, socket or device)"},
        Case{"PasswordPipe", R"({"broker":"mqtt://127.0.0.1:1","username":"u","passwordFile":"pw"})", "pw", false,
             "the password file %1 cannot be read: it is not a regular file (a pipe, socket or device)"},
        Case{"PasswordEndless", R"({"broker":"mqtt://127.0.0.1:1","username":"u","passwordFile":"pw"})", "pw", true,
             "the password file %1 cannot be read: it is not a regular file (a pipe, socket or device)"},
        Case{"CaPipe", R"({"broker":"mqtts://127.0.0.1:1","caFile":"ca.pem"})", "ca.pem", false,
             "the CA file %1 cannot be read: it is not a regular file (a pipe, socket or device)"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A regular mqtt.json far larger than any broker settings is refused after
// reading no more than its bound.
TEST(BrokerFilesFaults, AHugeSettingsFileIsRefusedUnread)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString data = tmp.path() + "/data";
    ASSERT_TRUE(QDir().mkpath(data));
    {
        QFile f(data + "/mqtt.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(3) << 30)); // sparse: 3 GB of zeros, no disk
    }
    LuminoProcess sign(LuminoProcess::environment(tmp.path() + "/runtime"));
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/runtime"));
    sign.start({"--data-dir", data}, [] { LuminoProcess::limitHeap(rlim_t(2) << 30); });
    EXPECT_TRUE(sign.waitForLog(QStringLiteral("mqtt: not connecting: %1/mqtt.json is larger than 65536 bytes")
                                    .arg(data)
                                    .toUtf8()))
        << sign.errors().toStdString();
    EXPECT_LT(sign.peakResidentKiB().value_or(0), LuminoProcess::residentBound(1024 * 1024));
    EXPECT_EQ(sign.terminate(), std::optional<int>(0));
}

} // namespace
