/*
 * Holds the message being composed and takes it through one hand-off to the mail service. Setters
 * and the sheet's edits change the same message and announce it with one shared signal. Sending
 * and cancelling both end in finish(), which tells the delegate at most once; after that the
 * composer cannot send again.
 */
#include "MailComposeViewController.h"

#include <memory>
#include <optional>

#include <QPointer>

namespace platform {

MailComposeViewController::MailComposeViewController(ScreenStack& stack, MailService& service, QObject* parent)
    : ViewControllerBase(stack, parent), service_(service)
{
}

void MailComposeViewController::setToRecipients(const QStringList& recipients)
{
    message_.toRecipients = recipients;
    emit messageChanged();
}

void MailComposeViewController::setSubject(const QString& subject)
{
    if (subject == message_.subject)
        return;
    message_.subject = subject;
    emit messageChanged();
}

void MailComposeViewController::setMessageBody(const QString& body, bool isHTML)
{
    message_.body = body;
    message_.isHTML = isHTML;
    emit messageChanged();
}

// Leaves isHTML as setMessageBody set it, so an edited HTML body is still handed over as HTML.
void MailComposeViewController::setBody(const QString& body)
{
    if (body == message_.body)
        return;
    message_.body = body;
    emit messageChanged();
}

void MailComposeViewController::setRecipientsText(const QString& text)
{
    // "ann, , bob" becomes {ann, bob}. Typing a comma after "ann" yields the same list, so no
    // signal is sent.
    QStringList list;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString address = part.trimmed();
        if (!address.isEmpty())
            list.append(address);
    }
    if (list == message_.toRecipients)
        return;
    message_.toRecipients = list;
    emit messageChanged();
}

void MailComposeViewController::addAttachmentData(const QByteArray& data, const QString& mimeType,
                                                  const QString& fileName)
{
    message_.attachments.append({data, mimeType, fileName});
    emit messageChanged();
}

QStringList MailComposeViewController::attachmentNames() const
{
    QStringList names;
    for (const MailAttachment& a : message_.attachments)
        names.append(a.fileName);
    return names;
}

QString MailComposeViewController::attachmentPreview() const
{
    if (message_.attachments.isEmpty())
        return {};
    const QByteArray& data = message_.attachments.first().data;
    // JPEG and PNG pictures are shown; anything else only by name.
    const bool jpeg = data.startsWith("\xFF\xD8");
    // The leading bytes decide, not the attachment's mimeType, which may be empty.
    const bool png = data.startsWith("\x89PNG");
    if (!jpeg && !png)
        return {};
    return QStringLiteral("data:%1;base64,").arg(jpeg ? u"image/jpeg" : u"image/png")
        + QString::fromLatin1(data.toBase64());
}

void MailComposeViewController::cancel()
{
    if (busy_)
        return;
    finish(MailComposeResult::Cancelled, QString());
}

void MailComposeViewController::send()
{
    if (busy_ || finished_)
        return;
    // Set before the hand-off, because the service may answer before handOff returns.
    busy_ = true;
    emit busyChanged();
    QPointer<MailComposeViewController> self(this);
    // Empty until the first answer; shared so that a second call of the callback, or of a copy of
    // it, sees what the first one said.
    auto heard = std::make_shared<std::optional<MailComposeResult>>();
    // The late failure handler is copied here, so it outlives the composer, but one set after this
    // point is not used for this message.
    service_.handOff(message_, [self, heard, lateFailure = lateFailure_](MailComposeResult result, QString error) {
        if (*heard) {
            // Saved was said too early: the client failed after all.
            if (**heard == MailComposeResult::Saved && result == MailComposeResult::Failed && lateFailure)
                lateFailure(error);
            *heard = result;
            return;
        }
        *heard = result;
        if (!self)
            return;
        self->busy_ = false;
        emit self->busyChanged();
        self->finish(result, error);
    });
}

void MailComposeViewController::finish(MailComposeResult result, const QString& error)
{
    if (finished_)
        return;
    // Set before the delegate is called, so a cancel() from inside its callback does not report a
    // second result.
    finished_ = true;
    if (delegate_)
        delegate_->mailComposeControllerDidFinishWithResult(this, result, error);
}

} // namespace platform
