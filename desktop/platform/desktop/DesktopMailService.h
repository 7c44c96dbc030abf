#pragma once
// Mail on a desktop: the finished message goes to the user's own mail
// client through xdg-email, the picture attached as a file. The client opens
// it as a new message for the user to send, so a successful hand-off counts
// as saved (a draft there), never as sent.
//
//   DesktopMailService mail(files, log);
//   if (mail.canSendMail()) mail.handOff(message, [](MailComposeResult r, QString) { ... });

#include "platform/MailComposeViewController.h"

#include <QObject>

namespace platform {

class FileManager;
class Log;

class DesktopMailService final : public QObject, public MailService {
    Q_OBJECT
public:
    struct Tools {
        QString xdgEmail; // the hand-off program
        QString xdgMime;  // asks which program handles mailto: addresses
    };
    // Finds the tools on the PATH.
    static Tools findTools();

    DesktopMailService(FileManager& files, Log& log, Tools tools = findTools(), QObject* parent = nullptr);

    bool canSendMail() const override;
    void handOff(const MailMessage& message, std::function<void(MailComposeResult, QString)> done) override;

    // The folder the attachments are written to before the hand-off.
    QString outboxDirectory() const;
    // How long a client that keeps running may take before the hand-off is
    // taken as done (some clients stay in the foreground with the message);
    // should it fail later, the hand-off is answered again, as failed.
    void setHandOffGrace(int milliseconds) { graceMs_ = milliseconds; }

private:
    FileManager& files_;
    Log& log_;
    Tools tools_;
    int graceMs_ = 8000;
};

} // namespace platform
