/*
 * Hands a message to xdg-email as command line arguments, with attachments first written as files
 * to the outbox folder. canSendMail asks xdg-mime whether a mailto handler exists; handOff does
 * not repeat that check and needs only xdg-email. After the start, three callbacks share one
 * answer state and decide between them when `done` is called: the exit, a failed start and the
 * grace timer.
 */
#include "DesktopMailService.h"

#include "platform/FileManager.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace platform {

DesktopMailService::Tools DesktopMailService::findTools()
{
    return {QStandardPaths::findExecutable(QStringLiteral("xdg-email")),
            QStandardPaths::findExecutable(QStringLiteral("xdg-mime"))};
}

DesktopMailService::DesktopMailService(FileManager& files, Log& log, Tools tools, QObject* parent)
    : QObject(parent), files_(files), log_(log), tools_(std::move(tools))
{
}

bool DesktopMailService::canSendMail() const
{
    if (tools_.xdgEmail.isEmpty() || tools_.xdgMime.isEmpty())
        return false;
    QProcess query;
    query.start(tools_.xdgMime,
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    if (!query.waitForFinished(3000)) {
        query.kill();
        // Gives the killed program a moment to end, since destroying a QProcess that still runs
        // blocks and warns.
        query.waitForFinished(1000);
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
        && !query.readAllStandardOutput().trimmed().isEmpty();
}

QString DesktopMailService::outboxDirectory() const
{
    return files_.dataDirectory() + QStringLiteral("/Outbox");
}

void DesktopMailService::handOff(const MailMessage& message, std::function<void(MailComposeResult, QString)> done)
{
    // Here and for a failed write, `done` is called before handOff returns, so callers must be
    // ready for an answer during the call.
    if (tools_.xdgEmail.isEmpty()) {
        done(MailComposeResult::Failed, QStringLiteral("no mail hand-off program (xdg-email) is installed"));
        return;
    }
    QStringList arguments{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        arguments << QStringLiteral("--body") << message.body;
    if (!message.attachments.isEmpty()) {
        const QString outbox = outboxDirectory();
        if (!files_.fileExists(outbox))
            files_.createDirectory(outbox);
        for (const MailAttachment& a : message.attachments) {
            // Only the last part of the name is used: "a/b/pic.png" is written as "pic.png", and a
            // name with nothing after the last slash becomes "attachment".
            const QString name = QFileInfo(a.fileName).fileName();
            const QString path = outbox + u'/' + (name.isEmpty() ? QStringLiteral("attachment") : name);
            if (!files_.writeAtomically(path, a.data)) {
                done(MailComposeResult::Failed, QStringLiteral("the attachment could not be written to %1").arg(path));
                return;
            }
            arguments << QStringLiteral("--attach") << path;
        }
    }
    arguments << message.toRecipients;

    // One answer per hand-off, whichever comes first: the program's exit, its
    // failure to start, or the grace period of a client that stays open. A
    // client taken as done by the grace period that then fails is reported
    // once more, as failed.
    enum class Answered { No, ByGrace, Yes };
    // Shared, because the callbacks run after handOff has returned and each must see what the
    // others answered.
    auto answered = std::make_shared<Answered>(Answered::No);
    auto* process = new QProcess(this);
    connect(process, &QProcess::finished, this, [this, process, answered, done](int code, QProcess::ExitStatus status) {
        const QString errors = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        process->deleteLater();
        const bool failed = status != QProcess::NormalExit || code != 0;
        if (failed)
            log_.warn(lcSharing(), QStringLiteral("mail hand-off failed (%1): %2").arg(code).arg(errors));
        // With the grace of 8000 ms, a client closed normally after 20 seconds was already
        // answered as saved and adds nothing; one that ends with code 1 then is answered again, as
        // failed.
        if (*answered == Answered::Yes || (*answered == Answered::ByGrace && !failed))
            return;
        *answered = Answered::Yes;
        if (!failed)
            done(MailComposeResult::Saved, QString());
        else
            done(MailComposeResult::Failed,
                 errors.isEmpty() ? QStringLiteral("xdg-email ended with %1").arg(code) : errors);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process, answered, done](QProcess::ProcessError error) {
        // A program that never started gives no finished signal, so it is answered and disposed of
        // here. Other errors are left to the finished handler; answering a crash here as well
        // would report it twice.
        if (error != QProcess::FailedToStart || *answered == Answered::Yes)
            return;
        *answered = Answered::Yes;
        log_.warn(lcSharing(), QStringLiteral("mail hand-off could not start: %1").arg(process->errorString()));
        done(MailComposeResult::Failed, process->errorString());
        process->deleteLater();
    });
    // The process is the timer's context, so the timer's call is dropped once the process object
    // is deleted.
    QTimer::singleShot(graceMs_, process, [answered, done] {
        if (*answered != Answered::No)
            return;
        *answered = Answered::ByGrace;
        done(MailComposeResult::Saved, QString());
    });
    process->start(tools_.xdgEmail, arguments);
}

} // namespace platform
