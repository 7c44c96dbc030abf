/*
 * Runs the mail hand-off against small shell scripts written into a temporary folder, so a test
 * decides what the mail program prints, how it ends and when. A script leaves its arguments in a
 * file beside itself, from which the test reads back what the service passed. Answers are awaited
 * by running the event loop under a deadline, so a lost answer fails the test instead of hanging
 * it. The last test holds its script open on a pipe to get two answers from one hand-off.
 */
#include "support/TestPlatform.h"

#include "platform/desktop/DesktopMailService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::DesktopMailService;
using platform::MailComposeResult;

namespace {

// A stand-in program: a shell script that records its arguments and ends
// with `exitCode`, printing `output`.
QString writeTool(const QString& folder, const QString& name, int exitCode, const QString& output = QString())
{
    // The two strings go in with one arg call, so a per cent sign in the path is not taken for a
    // place marker; the exit code then fills %3. `output` becomes the shell printf's format: a
    // backslash and n in it print as a line end, and a single quote would break the script.
    const QString path = folder + u'/' + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1.args\"\n"
                           "printf '%2'\nexit %3\n")
                .arg(path, output)
                .arg(exitCode)
                .toUtf8());
    // Closed before anyone runs it: this flushes the text, and Linux refuses to execute a file
    // still open for writing.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QStringList recordedArguments(const QString& tool)
{
    // No file means the tool never ran, which reads as an empty list. Arguments are split at line
    // ends, so an empty argument is dropped and one of two lines would count as two.
    QFile f(tool + QStringLiteral(".args"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Runs the hand-off and waits for its one answer (the stand-in ends at once).
std::pair<MailComposeResult, int> handOff(DesktopMailService& mail, const platform::MailMessage& m)
{
    std::optional<MailComposeResult> result;
    int answers = 0;
    mail.handOff(m, [&](MailComposeResult r, QString) {
        result = r;
        ++answers;
    });
    // An answer given within the call itself skips the loop. On a timeout the result is -1 with a
    // count of 0.
    QDeadlineTimer deadline(30000);
    while (!result && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return {result.value_or(MailComposeResult(-1)), answers};
}

platform::MailMessage pictureMessage()
{
    platform::MailMessage m;
    m.subject = QStringLiteral("Lumin\u263A\uFE0E message");
    m.body = QStringLiteral("Sent with Lumin\u263A\uFE0E2X on iOS");
    // The length is 2 escaped bytes plus the 7 letters of "picture". The first byte is never valid
    // UTF-8, so a detour through text would change the data.
    m.attachments.append({QByteArray("\xFF\xD8picture", 9), QString(), QStringLiteral("image.jpg")});
    return m;
}

} // namespace

TEST(DesktopMail, CanSendOnlyWithAConfiguredMailClient)
{
    TestPlatform tp;
    QTemporaryDir tools;
    const QString email = writeTool(tools.path(), QStringLiteral("xdg-email"), 0);
    // Both query scripts end with 0; only the printed desktop entry tells a configured client from
    // none.
    EXPECT_TRUE(DesktopMailService(*tp.files, tp.log, {email, writeTool(tools.path(), QStringLiteral("mime-yes"), 0,
                                                                        QStringLiteral("mail.desktop\\n"))})
                    .canSendMail());
    EXPECT_FALSE(DesktopMailService(*tp.files, tp.log, {email, writeTool(tools.path(), QStringLiteral("mime-none"), 0)})
                     .canSendMail());
    EXPECT_FALSE(DesktopMailService(*tp.files, tp.log, {QString(), QString()}).canSendMail());
}

// Handed over with the picture attached as a file: saved as a draft there, not sent.
TEST(DesktopMail, HandsTheMessageWithItsAttachmentToTheClient)
{
    TestPlatform tp;
    QTemporaryDir tools;
    const QString email = writeTool(tools.path(), QStringLiteral("xdg-email"), 0);
    DesktopMailService mail(*tp.files, tp.log, {email, QString()});
    const auto [result, answers] = handOff(mail, pictureMessage());
    EXPECT_EQ(result, MailComposeResult::Saved);
    EXPECT_EQ(answers, 1);

    const QStringList args = recordedArguments(email);
    // The client is given a path, so the bytes must already lie in the Outbox under the
    // attachment's own name.
    const QString attached = tp.dataDir() + QStringLiteral("/Outbox/image.jpg");
    EXPECT_EQ(args, (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"),
                                 QStringLiteral("Lumin\u263A\uFE0E message"), QStringLiteral("--body"),
                                 QStringLiteral("Sent with Lumin\u263A\uFE0E2X on iOS"), QStringLiteral("--attach"),
                                 attached}));
    QFile file(attached);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), pictureMessage().attachments.first().data);
}

TEST(DesktopMail, AFailedHandOffIsReportedAsFailed)
{
    TestPlatform tp;
    QTemporaryDir tools;
    // Three ways to fail: a program that ends with 4, a path where nothing exists, and no path at
    // all.
    DesktopMailService refusing(*tp.files, tp.log, {writeTool(tools.path(), QStringLiteral("xdg-email"), 4), QString()});
    EXPECT_EQ(handOff(refusing, pictureMessage()).first, MailComposeResult::Failed);
    DesktopMailService missing(*tp.files, tp.log, {tools.path() + QStringLiteral("/absent"), QString()});
    EXPECT_EQ(handOff(missing, pictureMessage()).first, MailComposeResult::Failed);
    DesktopMailService none(*tp.files, tp.log, {QString(), QString()});
    EXPECT_EQ(handOff(none, pictureMessage()).first, MailComposeResult::Failed);
}

// A mail program that is still running when the grace period ends is taken
// as having saved the message; when it then fails, the hand-off is answered
// again, as failed. The stand-in waits on a pipe until the test lets it end.
TEST(DesktopMail, AFailureAfterTheGracePeriodIsReportedToo)
{
    TestPlatform tp;
    QTemporaryDir tools;
    const QString gate = tools.path() + QStringLiteral("/gate");
    // Opening a pipe for reading blocks until someone opens it for writing, so the script cannot
    // end early, however slow the machine.
    ASSERT_EQ(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
    const QString email = tools.path() + QStringLiteral("/xdg-email");
    {
        QFile f(email);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nread line < '%1'\necho 'no mail program answered' >&2\nexit 1\n")
                    .arg(gate)
                    .toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    DesktopMailService mail(*tp.files, tp.log, {email, QString()});
    mail.setHandOffGrace(1);
    QList<std::pair<MailComposeResult, QString>> answers;
    mail.handOff(pictureMessage(), [&](MailComposeResult r, QString error) { answers.append({r, error}); });
    // One deadline serves both waits: 30 seconds in all, not for each.
    QDeadlineTimer deadline(30000);
    while (answers.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first().first, MailComposeResult::Saved);

    {
        // The scope matters: closing the file flushes the line to the script, whose read would
        // otherwise go on waiting during the loop below.
        QFile g(gate);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("go\n");
    }
    while (answers.size() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers.last().first, MailComposeResult::Failed);
    // The script's stderr without the line end that echo adds.
    EXPECT_EQ(answers.last().second, QStringLiteral("no mail program answered"));
    EXPECT_TRUE(tp.log.contains(QStringLiteral("mail hand-off failed (1)")));
}
