#pragma once
// The share flow: the snapshot picture of the selected line, the share menu
// and its three paths (mail, the activity sheet, the Facebook post), and the
// answers of the sheets and the composer (the controller's delegate
// callbacks forward here).
//
//   ShareFlow& share = vc.share();
//   share.showActionSheet();                    // the share button
//   share.actionSheetClickedButtonAtIndex(1);   // "Apps"
//
// The menu is in ShareMenu.cpp, the picture in MessageSnapshot.cpp.

#include "marquee/SignLine.h"
#include "platform/MailComposeViewController.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace platform {
class ActionSheetDelegate;
class AlertPresenter;
class Application;
class FileManager;
class ImageView;
class MailService;
class Pasteboard;
class RunLoop;
class ScreenStack;
class SocialAccounts;
class TextField;
class ViewControllerBase;
} // namespace platform

namespace lumino {

class ShareFlow {
public:
    struct Services {
        platform::RunLoop& runLoop;
        platform::FileManager& files;
        platform::AlertPresenter& alerts;
        platform::ScreenStack& screens;
        platform::Application& application;
        platform::MailService& mail;
        platform::Pasteboard& pasteboard;
        platform::SocialAccounts& social;
        // The screen that presents the sheets and the composer and answers
        // for them: the main screen.
        platform::ViewControllerBase& presenter;
        platform::ActionSheetDelegate& sheetDelegate;
        platform::MailComposeViewControllerDelegate& composerDelegate;
    };
    // The controller's outlets, as the interface description fills them.
    struct Outlets {
        platform::TextField* const& TBDisplayed;
        // Shows the last picture made.
        platform::ImageView* const& image;
    };
    // `l1` and `l2` are the controller's selected-line flags.
    ShareFlow(Services services, Outlets outlets, const SignLine& one, const SignLine& two, const bool& l1,
              const bool& l2);

    // --- The menu and its paths (ShareMenu.cpp) -------------------------------
    void showActionSheet();
    void actionSheetClickedButtonAtIndex(int index);
    void mailButtonPressed();
    void emailDocument();
    void timerDisplayComposer();
    void mailComposeControllerDidFinishWithResult(platform::MailComposeResult result);
    void facebook();
    // The picture the Facebook post was given last.
    const QImage& img() const { return img_; }

    // --- The picture (MessageSnapshot.cpp) ------------------------------------
    // Full for the share menu and mail, the slider value for the Facebook post.
    enum class SnapshotSaturation { Full, SliderValue };
    enum class SnapshotOutcome { Stored, EmptyLine, EncodeFailed, WriteFailed, ReadFailed };
    // Draws `line` into a picture, shows it in `image` and stores its JPEG
    // encoding at `quality` in the snapshot file.
    SnapshotOutcome renderSnapshot(Line line, SnapshotSaturation saturation, double quality);
    // Renders every selected line; when nothing true to the selected line
    // could be stored, tells the user why and answers false, so no share path
    // ever sends a picture left by an earlier render.
    bool renderSelectedLines(SnapshotSaturation saturation, double quality);
    void showSnapshotRefusal(SnapshotOutcome outcome);
    QString snapshotPath() const;
    // The snapshot file's bytes, or nothing when it cannot be read.
    std::optional<QByteArray> snapshotData() const;

private:
    const SignLine& line(Line which) const { return which == Line::One ? one_ : two_; }

    Services services_;
    Outlets outlets_;
    const SignLine& one_;
    const SignLine& two_;
    const bool& l1_;
    const bool& l2_;
    QImage img_;
};

} // namespace lumino
