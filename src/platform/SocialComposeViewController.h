#pragma once
// The social compose sheet: a post with a text and pictures for one social
// service, available only where an account for that service is configured.
//
//   if (!accounts.isAvailableForServiceType(SocialComposeViewController::facebookServiceType())) ...
//   auto* sheet = new SocialComposeViewController(screens, serviceType);
//   presentViewController(sheet, true);
//   sheet->setInitialText("Hi");
//   sheet->addImage(picture);
//   sheet->setCompletionHandler([](int result) { ... });   // 1 done, 0 cancelled

#include "ViewControllerBase.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>

namespace platform {

// Which social services have an account configured on this machine.
class SocialAccounts {
public:
    virtual ~SocialAccounts() = default;
    virtual bool isAvailableForServiceType(const QString& serviceType) const = 0;
};

class SocialComposeViewController : public ViewControllerBase {
    Q_OBJECT
    Q_PROPERTY(QString initialText READ initialText NOTIFY postChanged)
public:
    enum Result { Cancelled = 0, Done = 1 };

    static QString facebookServiceType() { return QStringLiteral("com.apple.social.facebook"); }

    SocialComposeViewController(ScreenStack& stack, QString serviceType, QObject* parent = nullptr);

    QString screenName() const override { return QStringLiteral("SocialCompose"); }
    QString serviceType() const { return serviceType_; }

    bool setInitialText(const QString& text);
    bool addImage(const QImage& image);
    void setCompletionHandler(std::function<void(int)> handler) { handler_ = std::move(handler); }

    QString initialText() const { return text_; }
    const QList<QImage>& images() const { return images_; }

    // The service's answer: the post was made (Done) or the user cancelled.
    Q_INVOKABLE void complete(int result);

signals:
    void postChanged();

private:
    QString serviceType_;
    QString text_;
    QList<QImage> images_;
    std::function<void(int)> handler_;
};

} // namespace platform
