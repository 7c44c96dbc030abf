// The real `lumino` against a running one, where things go wrong: standard
// input that arrives in pieces, is no text, or is too long; a running sign
// that cannot save what it is sent. The second start's answer and exit
// status say what became of the request.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QString luminoBinary()
{
    return QStringLiteral(LUMINO_BINARY_DIR "/src/lumino");
}

struct Finished {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class SecondStartFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir().mkpath(tmp.path() + "/runtime"));
        // Private, as a session's runtime folder is: Qt warns about any other.
        QFile::setPermissions(tmp.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", tmp.path() + "/runtime");
    }
    void TearDown() override
    {
        if (first.state() != QProcess::NotRunning) {
            first.terminate();
            first.waitForFinished(30000);
        }
    }
    QString data() const { return tmp.path() + "/data"; }
    QStringList dataDir() const { return {"--data-dir", data()}; }

    // Starts the sign and waits until it listens; `modifier` runs in its
    // process before it starts.
    void startFirst(const QStringList& more = {}, std::function<void()> modifier = {})
    {
        first.setProcessEnvironment(env);
        first.setReadChannel(QProcess::StandardError);
        if (modifier)
            first.setChildProcessModifier(modifier);
        first.start(luminoBinary(), dataDir() + more);
        ASSERT_TRUE(first.waitForStarted()) << first.errorString().toStdString();
        ASSERT_TRUE(waitForFirst("instance channel: listening on")) << firstErrors.toStdString();
    }
    // Reads the sign's standard error until it holds `line`.
    bool waitForFirst(const QByteArray& line)
    {
        while (!firstErrors.contains(line)) {
            if (!first.waitForReadyRead(30000))
                return false;
            firstErrors += first.readAllStandardError();
        }
        return true;
    }
    // A second start with `arguments`, its standard input set up by `input`
    // in its own process (nothing: no standard input at all).
    Finished second(const QStringList& arguments, std::function<void()> input = {})
    {
        QProcess p;
        p.setProcessEnvironment(env);
        if (input)
            p.setChildProcessModifier(input);
        else
            p.setStandardInputFile(QProcess::nullDevice());
        p.start(luminoBinary(), dataDir() + arguments);
        Finished f;
        if (!p.waitForStarted() || !p.waitForFinished(60000))
            return f;
        f.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        f.out = p.readAllStandardOutput();
        f.err = p.readAllStandardError();
        return f;
    }
    QStringList savedTexts() const
    {
        QStringList texts;
        for (const QString& name : QDir(data() + "/Documents").entryList({"*.txt"}, QDir::Files, QDir::Name)) {
            QFile f(data() + "/Documents/" + name);
            if (f.open(QIODevice::ReadOnly))
                texts << QString::fromUtf8(f.readAll());
        }
        return texts;
    }

    QTemporaryDir tmp;
    QProcessEnvironment env;
    QProcess first;
    QByteArray firstErrors;
};

} // namespace

// The writer pauses after "Back in ": the second start has read that piece
// before the rest is written, and the saved message is the whole text.
TEST_F(SecondStartFaults, StandardInputIsReadToItsEnd)
{
    startFirst();
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const int readEnd = fds[0];
    QProcess p;
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([readEnd] { ::dup2(readEnd, STDIN_FILENO); });
    p.start(luminoBinary(), dataDir() + QStringList{"--display", "-"});
    ASSERT_TRUE(p.waitForStarted());
    ::close(readEnd);
    ASSERT_EQ(::write(fds[1], "Back in ", 8), 8);
    // Bounded: until the second start has taken the first piece.
    int waiting = 8;
    for (int i = 0; i < 100000 && waiting > 0 && p.state() == QProcess::Running; ++i) {
        ::ioctl(fds[1], FIONREAD, &waiting);
        p.waitForFinished(1);
    }
    ASSERT_EQ(waiting, 0);
    ASSERT_EQ(::write(fds[1], "5 minutes\n", 10), 10);
    ::close(fds[1]);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput(), "lumino: the running Lumino shows the new message\n");
    ASSERT_TRUE(waitForFirst("remote: applied a request")) << firstErrors.toStdString();
    EXPECT_TRUE(savedTexts().contains("Back in 5 minutes")) << savedTexts().join(" | ").toStdString();
    EXPECT_FALSE(savedTexts().contains("Back in"));
}

// Input that is no text is refused with its reason and exit status 2, and
// nothing reaches the running sign.
TEST_F(SecondStartFaults, StandardInputThatIsNoTextIsRefused)
{
    startFirst();
    const auto fromBytes = [](QByteArray bytes) {
        return [bytes] {
            int fds[2];
            if (::pipe(fds) != 0)
                _exit(99);
            // Small enough for the pipe's buffer, or written by a child.
            if (fork() == 0) {
                ::close(fds[0]);
                (void)!::write(fds[1], bytes.constData(), bytes.size());
                _exit(0);
            }
            ::close(fds[1]);
            ::dup2(fds[0], STDIN_FILENO);
        };
    };
    struct Case {
        const char* what;
        std::function<void()> input;
        QByteArray error;
    };
    const QList<Case> cases = {
        {"closed", [] { ::close(STDIN_FILENO); }, "lumino: standard input is closed\n"},
        {"a folder", [] { ::dup2(::open("/", O_RDONLY), STDIN_FILENO); },
         "lumino: standard input is a folder, not a text\n"},
        {"not UTF-8", fromBytes("Caf\xc3\n"), "lumino: the text on standard input is not valid UTF-8\n"},
        {"too long", fromBytes(QByteArray(20000, 'a')),
         "lumino: the text on standard input is longer than 4000 characters\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Finished f = second({"--display", "-"}, c.input);
        EXPECT_EQ(f.exitCode, 2);
        EXPECT_EQ(f.err, c.error);
        EXPECT_EQ(f.out, QByteArray());
    }
    // The sign still answers, and got none of the above.
    const Finished f = second({"--display", "Still here"});
    EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
    ASSERT_TRUE(waitForFirst("remote: applied a request")) << firstErrors.toStdString();
    EXPECT_EQ(firstErrors.count("remote: applied a request"), 1);
    const QStringList saved = savedTexts();
    EXPECT_TRUE(saved.contains("Still here"));
    for (const QString& text : saved)
        EXPECT_FALSE(text.startsWith("Caf") || text.startsWith("aaaa") || text.isEmpty()) << text.toStdString();
}

// The running sign shows what it is sent but cannot save it: the second
// start says so, with the reason, and ends with status 3.
TEST_F(SecondStartFaults, ATextTheSignCannotSaveIsReportedAsShownButNotSaved)
{
    struct Case {
        const char* what;
        std::function<void()> firstProcess; // runs in the sign's process
        std::function<void(const QString& documents)> breakIt;
        QString text;
        QByteArray reason;
    };
    const QList<Case> cases = {
        {"the documents folder is a file", {},
         [](const QString& documents) {
             QDir(documents).removeRecursively();
             QFile f(documents);
             f.open(QIODevice::WriteOnly);
         },
         "new message", "(Not a directory)"},
        // A full disk as the sign meets it: its files may grow no larger.
        {"the disk is full",
         [] {
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit limit{4096, 4096};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         {}, QString(1500, QChar(0x263A)), "(File too large)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        firstErrors.clear();
        QDir(data()).removeRecursively();
        startFirst({}, c.firstProcess);
        if (c.breakIt)
            c.breakIt(data() + "/Documents");
        const Finished f = second({"--display", c.text});
        EXPECT_EQ(f.exitCode, 3);
        EXPECT_EQ(f.out, QByteArray());
        EXPECT_TRUE(f.err.startsWith("lumino: the running Lumino shows the new message, but line 1's text was not "
                                     "saved: "))
            << f.err.toStdString();
        EXPECT_TRUE(f.err.contains(c.reason)) << f.err.toStdString();
        ASSERT_TRUE(waitForFirst("remote: applied a request, but line 1's text was not saved"))
            << firstErrors.toStdString();
        EXPECT_FALSE(savedTexts().contains(c.text));
        EXPECT_EQ(first.state(), QProcess::Running);
    }
}

// A first start with a message it cannot save still becomes the sign, and
// says on its standard error that the text was not saved.
TEST_F(SecondStartFaults, AFirstStartSaysWhenItsTextWasNotSaved)
{
    ASSERT_TRUE(QDir().mkpath(data()));
    QFile documents(data() + "/Documents");
    ASSERT_TRUE(documents.open(QIODevice::WriteOnly));
    documents.close();
    startFirst({"--display", "Opening soon"});
    ASSERT_TRUE(waitForFirst("lumino: the sign shows the message, but line 1's text was not saved: "))
        << firstErrors.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

// A message that leaves both lines empty: the sign stays on its main screen
// with the alert DISPLAY gives there, and whoever sent it hears so, the
// second start with status 1; a message with a text shows again.
TEST_F(SecondStartFaults, AMessageThatLeavesBothLinesEmptyIsReportedAsNotShown)
{
    startFirst({"--display", "", "--display2", ""});
    ASSERT_TRUE(waitForFirst("lumino: the sign stays on the main screen: there is no text to show: both lines are "
                             "empty\n"))
        << firstErrors.toStdString();

    for (const QStringList& arguments : {QStringList{"--display", ""}, QStringList{"--grid", "1"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        firstErrors.clear();
        const Finished f = second(arguments);
        EXPECT_EQ(f.exitCode, 1);
        EXPECT_EQ(f.out, QByteArray());
        EXPECT_EQ(f.err, "lumino: the running Lumino took the request but does not show the sign: there is no "
                         "text to show: both lines are empty\n");
        EXPECT_TRUE(waitForFirst("remote: applied a request, but there is no text to show: both lines are empty"))
            << firstErrors.toStdString();
    }

    const Finished shown = second({"--display2", "Open"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_EQ(shown.out, "lumino: the running Lumino shows the new message\n");
    EXPECT_EQ(first.state(), QProcess::Running);
}
