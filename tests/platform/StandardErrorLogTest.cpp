// The log on standard error: each entry, however long and however many lines
// it holds, leaves in one write; Qt's logging rules silence a category of it;
// Qt's own messages leave the same way. Standard error is, for the test, a
// socket that keeps the bounds of each write, so every write arrives as one
// packet.

#include "platform/Log.h"
#include "platform/desktop/QtMessageLog.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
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
        log.write(platform::lcLibrary(), entry);
        const QList<QByteArray> packets = err.packets();
        ASSERT_EQ(packets.size(), 1);
        EXPECT_EQ(packets.first(), "lumino: " + entry.toUtf8() + '\n');
    }
}

// Rules as QT_LOGGING_RULES would give them, for the length of a test.
class LoggingRules {
public:
    explicit LoggingRules(const QString& rules) { QLoggingCategory::setFilterRules(rules); }
    ~LoggingRules() { QLoggingCategory::setFilterRules(QString()); }
};

TEST(StandardErrorLog, ARuleSilencesItsCategoryAndNoOther)
{
    struct Case {
        const char* rules;
        bool library; // "the fileList is" shown
        bool mainScreen; // "Current device" shown
    };
    const Case cases[] = {
        {"", true, true},
        {"lumino.library.info=false", false, true},
        {"lumino.library=false", false, true},
        {"lumino.mainscreen.info=false", true, false},
        {"lumino.*=false", false, false},
        {"lumino.*=false\nlumino.library.info=true", true, false},
        {"lumino.library.debug=false", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules);
        LoggingRules rules(QString::fromLatin1(c.rules));
        StandardErrorAsPackets err;
        ASSERT_TRUE(err.ok());
        platform::StandardErrorLog log;
        log.write(platform::lcLibrary(), QStringLiteral("the fileList is 3"));
        log.write(platform::lcMainScreen(), QStringLiteral("Current device iPad"));
        QList<QByteArray> expected;
        if (c.library)
            expected.append("lumino: the fileList is 3\n");
        if (c.mainScreen)
            expected.append("lumino: Current device iPad\n");
        EXPECT_EQ(err.packets(), expected);
    }
}

namespace {
Q_LOGGING_CATEGORY(lcTestPlugin, "test.plugin")
} // namespace

// Qt's messages, QML's console output among them, leave in one write each, in
// Qt's pattern, and Qt's rules apply to them too.
TEST(QtMessageLog, EachMessageLeavesInOneWriteWithItsCategory)
{
    platform::installQtMessageLog();
    {
        StandardErrorAsPackets err;
        ASSERT_TRUE(err.ok());
        qCWarning(lcTestPlugin) << "cannot load" << 3;
        qWarning("a line\nand its second line");
        qCInfo(lcTestPlugin, "%s", QByteArray(50000, 'y').constData());
        EXPECT_EQ(err.packets(), (QList<QByteArray>{"lumino: test.plugin: cannot load 3\n",
                                                    "lumino: a line\nand its second line\n",
                                                    "lumino: test.plugin: " + QByteArray(50000, 'y') + "\n"}));
    }
    {
        LoggingRules rules(QStringLiteral("test.plugin.warning=false"));
        StandardErrorAsPackets err;
        ASSERT_TRUE(err.ok());
        qCWarning(lcTestPlugin) << "hidden";
        qWarning("shown");
        EXPECT_EQ(err.packets(), QList<QByteArray>{"lumino: shown\n"});
    }
    qInstallMessageHandler(nullptr);
}

// Where standard error is the journal (JOURNAL_STREAM names it), every line
// of an entry carries its priority: a warning from information, Qt's
// messages by their type; a stream that JOURNAL_STREAM does not name sees
// the entries as they are.
TEST(StandardErrorLog, TheJournalTellsAWarningFromInformation)
{
    const QByteArray before = qgetenv("JOURNAL_STREAM");
    const bool had = qEnvironmentVariableIsSet("JOURNAL_STREAM");
    platform::installQtMessageLog();
    {
        StandardErrorAsPackets err;
        ASSERT_TRUE(err.ok());
        struct stat st {};
        ASSERT_EQ(::fstat(STDERR_FILENO, &st), 0);
        qputenv("JOURNAL_STREAM", QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)));
        ASSERT_TRUE(platform::standardErrorIsJournal());
        platform::StandardErrorLog log;
        log.write(platform::lcApp(), QStringLiteral("listening"));
        log.warn(platform::lcApp(), QStringLiteral("cannot open it"));
        log.write(platform::lcApp(), QStringLiteral("(\n    \"a.txt\"\n)"));
        qCWarning(lcTestPlugin) << "cannot load";
        qCInfo(lcTestPlugin) << "loaded";
        qCCritical(lcTestPlugin) << "broken";
        EXPECT_EQ(err.packets(), (QList<QByteArray>{"<6>lumino: listening\n", "<4>lumino: cannot open it\n",
                                                    "<6>lumino: (\n<6>    \"a.txt\"\n<6>)\n",
                                                    "<4>lumino: test.plugin: cannot load\n",
                                                    "<6>lumino: test.plugin: loaded\n",
                                                    "<3>lumino: test.plugin: broken\n"}));

        qputenv("JOURNAL_STREAM", QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino) + 1));
        EXPECT_FALSE(platform::standardErrorIsJournal());
        log.warn(platform::lcApp(), QStringLiteral("cannot open it"));
        qCWarning(lcTestPlugin) << "cannot load";
        EXPECT_EQ(err.packets(), (QList<QByteArray>{"lumino: cannot open it\n", "lumino: test.plugin: cannot load\n"}));
    }
    had ? qputenv("JOURNAL_STREAM", before) : qunsetenv("JOURNAL_STREAM");
    qInstallMessageHandler(nullptr);
}

Q_LOGGING_CATEGORY(lcTestPlayer, "qt.multimedia.player")

// Qt Multimedia's warnings, which it repeats at every beep when there is no
// sound server, are logged the first time each; other warnings every time.
TEST(QtMessageLog, AMultimediaWarningIsLoggedOnce)
{
    platform::installQtMessageLog();
    {
        StandardErrorAsPackets err;
        ASSERT_TRUE(err.ok());
        for (int beep = 0; beep < 3; ++beep) {
            qCWarning(lcTestPlayer, "Warning: \"%s\"", "Failed to connect: Connection refused");
            qCWarning(lcTestPlugin) << "cannot load";
        }
        qCWarning(lcTestPlayer, "Unable to set the pipeline to the paused state.");
        EXPECT_EQ(err.packets(), (QList<QByteArray>{
                                     "lumino: qt.multimedia.player: Warning: \"Failed to connect: Connection refused\"\n",
                                     "lumino: test.plugin: cannot load\n",
                                     "lumino: test.plugin: cannot load\n",
                                     "lumino: test.plugin: cannot load\n",
                                     "lumino: qt.multimedia.player: Unable to set the pipeline to the paused state.\n"}));
    }
    qInstallMessageHandler(nullptr);
}
