#pragma once
// The mail composer: a screen presented over the app that shows a message
// (recipients, subject, body, attachments) and lets the user send or cancel
// it. Sending hands the finished message to the mail service; the delegate
// then hears how it ended.
//
//   if (!mail.canSendMail()) { ...tell the user...; return; }
//   auto* composer = new MailComposeViewController(screens, mail);
//   composer->setMailComposeDelegate(this);
//   composer->setSubject("Hello");
//   composer->setMessageBody("Hi", false);
//   composer->addAttachmentData(bytes, "", "image.jpg");
//   presentViewController(composer, true);
//   ...
//   void mailComposeControllerDidFinishWithResult(MailComposeViewController* c, MailComposeResult r,
//                                                 const QString& error) { dismissViewControllerAnimated(true); }

#include "ViewControllerBase.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

class MailComposeViewController;

// How a composed message ended, numbered as the composer reports it.
enum class MailComposeResult : int {
    Cancelled = 0,
    Saved = 1, // handed over and kept as a draft, not (yet) sent
    Sent = 2,
    Failed = 3,
};

struct MailAttachment {
    QByteArray data;
    QString mimeType;
    QString fileName;
};

struct MailMessage {
    QStringList toRecipients;
    QString subject;
    QString body;
    bool isHTML = false;
    QList<MailAttachment> attachments;
};

// Hands a finished message to the user's mail client.
class MailService {
public:
    virtual ~MailService() = default;
    // Whether a mail client is configured to take messages.
    virtual bool canSendMail() const = 0;
    // Hands `message` over and calls `done` once with the outcome: Sent only
    // when the client confirms sending it, Saved when it took the message
    // (as a draft, for the user to send), Failed when it could not be handed
    // over. `done` may run before or after `handOff` returns. A hand-off
    // answered Saved because the client had not ended by then may end in
    // failure later: `done` then runs once more, with Failed.
    virtual void handOff(const MailMessage& message, std::function<void(MailComposeResult, QString error)> done) = 0;
};

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    virtual void mailComposeControllerDidFinishWithResult(MailComposeViewController* controller,
                                                          MailComposeResult result, const QString& error) = 0;
};

class MailComposeViewController : public ViewControllerBase {
    Q_OBJECT
    // Read by the sheet; the user's edits come back through userEdit*.
    Q_PROPERTY(QString recipients READ recipientsText NOTIFY messageChanged)
    Q_PROPERTY(QString subject READ subject NOTIFY messageChanged)
    Q_PROPERTY(QString body READ body NOTIFY messageChanged)
    Q_PROPERTY(QStringList attachmentNames READ attachmentNames NOTIFY messageChanged)
    // The first attachment as an address the screen can show ("" when it is
    // not a picture).
    Q_PROPERTY(QString attachmentPreview READ attachmentPreview NOTIFY messageChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
public:
    MailComposeViewController(ScreenStack& stack, MailService& service, QObject* parent = nullptr);

    QString screenName() const override { return QStringLiteral("MailComposer"); }

    void setMailComposeDelegate(MailComposeViewControllerDelegate* delegate) { delegate_ = delegate; }
    // Called when a message the delegate heard was saved fails afterwards
    // (see MailService::handOff), even once this composer is gone.
    void setLateFailureHandler(std::function<void(const QString& error)> handler) { lateFailure_ = std::move(handler); }
    MailComposeViewControllerDelegate* mailComposeDelegate() const { return delegate_; }

    void setToRecipients(const QStringList& recipients);
    void setSubject(const QString& subject);
    void setMessageBody(const QString& body, bool isHTML);
    void addAttachmentData(const QByteArray& data, const QString& mimeType, const QString& fileName);

    const MailMessage& message() const { return message_; }
    QString subject() const { return message_.subject; }
    QString body() const { return message_.body; }
    void setBody(const QString& body);
    QString recipientsText() const { return message_.toRecipients.join(QStringLiteral(", ")); }
    void setRecipientsText(const QString& text);
    QStringList attachmentNames() const;
    QString attachmentPreview() const;
    bool isBusy() const { return busy_; }

    // The user's edits of the sheet's entries: the recipients separated by
    // commas, the subject, the body.
    Q_INVOKABLE void userEditRecipients(const QString& text) { setRecipientsText(text); }
    Q_INVOKABLE void userEditSubject(const QString& text) { setSubject(text); }
    Q_INVOKABLE void userEditBody(const QString& text) { setBody(text); }
    // The user's answers on the sheet.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void send();

signals:
    void messageChanged();
    void busyChanged();

private:
    void finish(MailComposeResult result, const QString& error);

    MailService& service_;
    MailComposeViewControllerDelegate* delegate_ = nullptr;
    MailMessage message_;
    bool busy_ = false;
    bool finished_ = false;
    std::function<void(const QString&)> lateFailure_;
};

} // namespace platform
