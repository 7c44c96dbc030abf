#pragma once
// The share flow: the snapshot picture of the selected line, the share menu
// and its three paths (mail, the activity sheet, the Facebook post); it
// answers for its own sheet and composer.
//
//   ShareFlow share(services, one, two, {[&] { return selectedLine(); }});
//   share.attach({TBDisplayed, image});              // once the description made them
//   share.showActionSheet();                         // the share button
//   share.actionSheetClickedButtonAtIndex(sheet, 1); // "Apps"
//
// The menu is in ShareMenu.cpp, the picture in MessageSnapshot.cpp.

#include "marquee/Line.h"
#include "platform/AlertView.h"
#include "platform/MailComposeViewController.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace platform {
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

class SignLine;
class ShareFlow : public platform::ActionSheetDelegate, public platform::MailComposeViewControllerDelegate {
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
        // The screen that presents the sheets and the composer: the main screen.
        platform::ViewControllerBase& presenter;
    };
    // The main screen's views it reads and draws into.
    struct Outlets {
        platform::TextField* TBDisplayed = nullptr;
        // Shows the last picture made.
        platform::ImageView* image = nullptr;
    };
    struct Hooks {
        // The line the text field edits (`l1`, `l2`), or none.
        std::function<std::optional<Line>()> selectedLine;
    };
    ShareFlow(Services services, const SignLine& one, const SignLine& two, Hooks hooks);
    void attach(const Outlets& outlets) { outlets_ = outlets; }

    // --- The menu and its paths (ShareMenu.cpp) -------------------------------
    void showActionSheet();
    // The menu's answer: "E-Mail" (0), "Apps" (1) or Cancel.
    void actionSheetClickedButtonAtIndex(platform::ActionSheet* sheet, int index) override;
    void mailButtonPressed();
    void emailDocument();
    void timerDisplayComposer();
    // The composer's answer: dismissed, and an alert says how it ended.
    void mailComposeControllerDidFinishWithResult(platform::MailComposeViewController* controller,
                                                  platform::MailComposeResult result, const QString& error) override;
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
    // Renders the selected line; when nothing true to the selected line
    // could be stored, tells the user why and answers false, so no share path
    // ever sends a picture left by an earlier render.
    bool renderSelectedLines(SnapshotSaturation saturation, double quality);
    void showSnapshotRefusal(SnapshotOutcome outcome);
    QString snapshotPath() const;
    // The snapshot file's bytes, or nothing when it cannot be read.
    std::optional<QByteArray> snapshotData() const;

private:
    const SignLine& line(Line which) const { return which == Line::One ? one_ : two_; }
    std::optional<Line> selectedLine() const { return hooks_.selectedLine ? hooks_.selectedLine() : std::nullopt; }

    Services services_;
    Outlets outlets_;
    const SignLine& one_;
    const SignLine& two_;
    Hooks hooks_;
    QImage img_;
};

} // namespace lumino
