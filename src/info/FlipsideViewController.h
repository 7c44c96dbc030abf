#pragma once
// The info screen: the version line, the support and recommend mails, the
// store pages and the maker's social profiles, and a done control that
// returns to the main screen. Its controls come from InfoScreen.json.
//
//   auto* info = new FlipsideViewController(platform);
//   info->setDelegate(mainScreen);
//   mainScreen->presentViewController(info, true);

#include "info/FlipsideViewControllerDelegate.h"
#include "platform/InterfaceDescription.h"
#include "platform/MailComposeViewController.h"
#include "platform/Platform.h"
#include "platform/ViewControllerBase.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"

namespace lumino {

class FlipsideViewController : public platform::ViewControllerBase,
                               public platform::MailComposeViewControllerDelegate {
    Q_OBJECT
    Q_PROPERTY(platform::Button* supportButton MEMBER supportButton)
    Q_PROPERTY(platform::Button* reviewButton MEMBER reviewButton)
    Q_PROPERTY(platform::Button* appsButton MEMBER appsButton)
    Q_PROPERTY(platform::Button* giftButton MEMBER giftButton)
    Q_PROPERTY(platform::Button* facebook MEMBER facebook)
    Q_PROPERTY(platform::Button* twitter MEMBER twitter)
    Q_PROPERTY(platform::Button* remoteButton MEMBER remoteButton)
    Q_PROPERTY(platform::Label* copyrightLabel MEMBER copyrightLabel)
    // The screen's views, for the window to draw.
    Q_PROPERTY(platform::View* rootView READ rootView CONSTANT)
public:
    // The path of the screen's interface description.
    static QString descriptionPath() { return QStringLiteral(":/lumino/ui/InfoScreen.json"); }

    explicit FlipsideViewController(platform::Platform& platform, QObject* parent = nullptr);

    QString screenName() const override { return QStringLiteral("FlipSide"); }
    platform::View* rootView() const { return ui_.rootView(); }
    // Outlets or actions the description could not wire (empty when all are).
    QStringList wiringProblems() const { return problems_; }

    FlipsideViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(FlipsideViewControllerDelegate* delegate) { delegate_ = delegate; }

    void viewDidLoad() override;
    void displayMailComposer();
    void mailComposeControllerDidFinishWithResult(platform::MailComposeViewController* controller,
                                                  platform::MailComposeResult result,
                                                  const QString& error) override;

    // The support mail's subject: code, short version, system version, model name.
    QString supportSubject() const;

public slots:
    void supportButtonPressed(QObject* sender);
    void reviewButtonPressed(QObject* sender);
    void appsButtonPressed(QObject* sender);
    void giftButtonPressed(QObject* sender);
    void facebookButtonPressed(QObject* sender);
    void twitterButtonPressed(QObject* sender);
    // The desktop's remote page: its pairing sheet.
    void remoteButtonPressed(QObject* sender);
    void done(QObject* sender);

public:
    platform::Button* supportButton = nullptr;
    platform::Button* reviewButton = nullptr;
    platform::Button* appsButton = nullptr;
    platform::Button* giftButton = nullptr;
    platform::Button* facebook = nullptr;
    platform::Button* twitter = nullptr;
    platform::Button* remoteButton = nullptr;
    platform::Label* copyrightLabel = nullptr;
    bool support = false;

private:
    // Opens the app address when some app handles it, the web address otherwise.
    void openAppOrWeb(const QUrl& appAddress, const QUrl& webAddress);

    platform::Platform& platform_;
    platform::InterfaceDescription ui_;
    QStringList problems_;
    FlipsideViewControllerDelegate* delegate_ = nullptr;
};

} // namespace lumino
