/*
 * Connects the main screen's outlets and actions to the parts that do the work. The constructor
 * creates the parts without outlets, and attachParts hands these over later, so no action may
 * arrive before that. Most actions then go straight to one part, while calls back from the parts
 * arrive through the hooks given to them here. What needs more than one part is decided here: the
 * selected line, the shared direction and what follows a finished pass.
 */
#include "ViewController.h"

#include "display/DisplayMode.h"
#include "display/SignScreenChoice.h"
#include "library/MessageLibrary.h"
#include "marquee/PassEnd.h"
#include "marquee/SignLine.h"
#include "marquee/SignModel.h"
#include "marquee/TextDirection.h"
#include "rating/RateButton.h"
#include "sharing/ShareFlow.h"
#include "platform/Sound.h"

namespace lumino {

// The order matters: the model was made in the initialiser list because the lines and display mode
// receive it, and both lines must exist before display mode and sharing are given references to
// them. The hooks capture this, so they are valid only as long as the controller lives.
ViewController::ViewController(platform::Platform& platform, QObject* parent)
    : platform::ViewControllerBase(platform.screens, parent),
      platform_(platform),
      model_(std::make_unique<SignModel>())
{
    const SignLineServices lineServices{platform.runLoop, platform.settings, platform.device, *model_};
    lines_[0] = std::make_unique<SignLine>(signLineConfig(Line::One), lineServices,
                                           SignLineHooks{[this] { endOfPass(Line::One); }, [this] { storeColors(); }});
    lines_[1] = std::make_unique<SignLine>(signLineConfig(Line::Two), lineServices,
                                           SignLineHooks{[this] { endOfPass(Line::Two); }, [this] { storeColors(); }});
    displayMode_ = std::make_unique<DisplayMode>(
        DisplayMode::Services{platform.runLoop, platform.device, platform.alerts, platform.fullScreen, *model_},
        *lines_[0], *lines_[1], DisplayMode::Hooks{[this] { setDirection(); }, [this] { storeColors(); }});
    signScreenChoice_ = std::make_unique<SignScreenChoice>(SignScreenChoice::Services{platform.settings, platform.fullScreen});
    library_ = std::make_unique<MessageLibrary>(
        MessageLibrary::Services{platform.files, platform.log, platform.runLoop, platform.alerts},
        MessageLibrary::Hooks{[this] { showChosenMessage(); }});
    share_ = std::make_unique<ShareFlow>(
        ShareFlow::Services{platform.runLoop, platform.files, platform.alerts, platform.screens, platform.application,
                            platform.mail, platform.pasteboard, platform.social, *this},
        *lines_[0], *lines_[1], ShareFlow::Hooks{[this]() -> std::optional<Line> {
            if (l1)
                return Line::One;
            if (l2)
                return Line::Two;
            return std::nullopt;
        }});
    rateButton_ = std::make_unique<RateButton>(
        RateButton::Services{platform.alerts, platform.application, platform.settings});
}

// Defined here because the header only declares the parts' types, and destroying a unique_ptr
// needs the complete type.
ViewController::~ViewController() = default;

void ViewController::outletsConnected()
{
    attachParts();
}

// Called twice in a launch: from outletsConnected, when buttonSMS is still null, and from
// createShareButton once it exists. Each part's attach therefore has to accept a repeated call,
// and display mode's a null share button the first time.
void ViewController::attachParts()
{
    line(Line::One).attach({subScrollingLabel, scrollingLabel, sliderColorText, textSpeed});
    line(Line::Two).attach({subScrollingLabel2, scrollingLabel2, sliderColorText2, textSpeed2});
    // These lists are matched by position. Neighbours such as net and roundnet have the same type,
    // so swapping them still compiles but hands over the wrong view.
    displayMode_->attach({view, vibratelabel, looplabel, l1Button, l2Button, logolabel, logorlabel, groupView, loop,
                          vibrate, TBDisplayed, displayButton_, gbi, buttonSMS, tableView, infoButton, touchButton_,
                          matrix, mininet, miniroundnet, net, roundnet});
    signScreenChoice_->attach({signScreen, signScreenLabel});
    library_->attach({tableView, TBDisplayed, view});
    share_->attach({TBDisplayed, image});
    rateButton_->attach(rateButton);
}

SignLine* ViewController::selectedLine()
{
    if (l1)
        return &line(Line::One);
    if (l2)
        return &line(Line::Two);
    // Neither flag is set before start-up selects a line, so callers must check for null.
    return nullptr;
}

// --- The lines -----------------------------------------------------------

void ViewController::setLeftToRightLanguage(bool right)
{
    // The flag and both lines change together: endOfPass judges by the flag while the lines move
    // by their own copy.
    leftToRightLanguage_ = right;
    for (SignLine* l : lines())
        l->setMovingRight(right);
}

void ViewController::setDirection()
{
    // Only the field's text counts, so both lines take the direction of the text being edited,
    // whichever line it belongs to.
    setLeftToRightLanguage(scrollsLeftToRight(TBDisplayed->text()));
}

// Stops the line that ended, collects the switches, direction, device and both lines' estimates,
// and lets decidePassEnd choose. The alert and what follows are separate answers, so a pass can
// sound an alert and also leave display mode.
void ViewController::endOfPass(Line which)
{
    SignLine& ended = line(which);
    // Stopped before anything is decided, so the line stands still until its delayed restart or
    // until display mode is left.
    ended.stopDisplay();

    const PassEndInput input{
        which,
        loop->isOn() ? Loop::On : Loop::Off,
        leftToRightLanguage_ ? Movement::Right : Movement::Left,
        vibrate->isOn() ? Alerts::On : Alerts::Off,
        deviceKind,
        line(Line::One).displayPassEstimate(),
        line(Line::Two).displayPassEstimate(),
    };
    const PassEndDecision decision = decidePassEnd(input);

    switch (decision.alert) {
    case PassAlert::Beep:
        beep();
        break;
    case PassAlert::Vibration:
        platform_.sound.playAlertSound(platform::kSystemSoundVibrate);
        break;
    case PassAlert::None:
        break;
    }

    // Any answer other than leaving restarts only the line that ended; the other line is not
    // touched here.
    if (decision.follow == PassFollow::LeaveDisplayMode) {
        displayMode_->leaveAfterDelay();
    } else {
        ended.startDisplayAfterDelay();
    }
}

// --- The actions and the parts' names -------------------------------------

void ViewController::displayButton(QObject*)
{
    displayMode_->enter();
}

void ViewController::touchButton(QObject*)
{
    displayMode_->leave();
}

void ViewController::setColor(QObject*)
{
    line(Line::One).applyColor();
}

void ViewController::setColor2(QObject*)
{
    line(Line::Two).applyColor();
}

void ViewController::setSpeed(QObject*)
{
    line(Line::One).applySpeed();
}

void ViewController::setSpeed2(QObject*)
{
    line(Line::Two).applySpeed();
}

void ViewController::signScreenChanged(QObject*)
{
    signScreenChoice_->segmentChanged();
}

void ViewController::addButtonPressed(QObject*)
{
    library_->addButtonPressed();
}

void ViewController::updateDataInTable()
{
    library_->updateDataInTable();
}

bool ViewController::addStringToFileList(const QString& text, QString* error)
{
    // The first-run flag decides how the text is saved: start-up's own message goes in as
    // Samples::Yes, and one added after start-up as Samples::No.
    return library_->addStringToFileList(text, error, firstrun ? MessageStore::Samples::Yes : MessageStore::Samples::No);
}

void ViewController::showActionSheet()
{
    share_->showActionSheet();
}

void ViewController::showActionSheet(QObject*)
{
    share_->showActionSheet();
}

void ViewController::mailButtonPressed(QObject*)
{
    share_->mailButtonPressed();
}

void ViewController::facebook()
{
    share_->facebook();
}

void ViewController::rateButtonPressed(QObject*)
{
    rateButton_->purchase();
}

// The table's data source and delegate, which the description binds to the
// controller: the library's rows.

int ViewController::tableViewNumberOfRowsInSection(platform::TableView*, int)
{
    // The section is ignored, so the table is expected to have just one; a second would repeat the
    // same rows.
    return library_->numberOfRows();
}

platform::TableViewCell* ViewController::tableViewCellForRowAtIndexPath(platform::TableView*,
                                                                        platform::IndexPath indexPath)
{
    return library_->cellForRow(indexPath);
}

double ViewController::tableViewHeightForRowAtIndexPath(platform::TableView*, platform::IndexPath)
{
    // The same for each row, so ten messages take 444 points.
    return 44.4;
}

platform::EditingStyle ViewController::tableViewEditingStyleForRowAtIndexPath(platform::TableView*,
                                                                              platform::IndexPath)
{
    // Delete is the only style offered, which is why the commit method below does not look at the
    // style it receives.
    return platform::EditingStyle::Delete;
}

void ViewController::tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView* table, platform::EditingStyle,
                                                                  platform::IndexPath indexPath)
{
    library_->deleteRow(table, indexPath);
}

void ViewController::tableViewDidSelectRowAtIndexPath(platform::TableView*, platform::IndexPath indexPath)
{
    library_->chooseRow(indexPath);
}

// Runs as the library's hook and reads the message from the text field, so the field must already
// hold the chosen text. The direction is set first so that the preview starts moving the right
// way. With no line selected, only the direction changes.
void ViewController::showChosenMessage()
{
    setDirection();
    if (SignLine* selected = selectedLine())
        selected->showText(TBDisplayed->text(), SignLine::FirstStep::WithTheTimer);
}

} // namespace lumino
