#pragma once
// The main screen: the one surface the interface description (MainScreen.json)
// binds outlets and actions to, under the names it has (`displayButton:` ->
// `displayButton`, `setColor2:` -> `setColor2`, ...). It holds the outlets,
// which the description fills before `viewDidLoad` runs, and hands each part
// the outlets it uses once they are filled (outletsConnected). Each action
// and each callback the description binds to the controller (the text
// field's, the table's) is a short forward to the part whose state it
// touches; the parts answer their own prompts, sheets and composer:
//
//   part                        state it owns                       folder
//   SignLine x2 (line(Line))    a line's preview and display        marquee/
//                               labels, colour and speed sliders,
//                               speed, direction, its three timers
//                               (preview, display, 0.7 s start),
//                               its keys
//   SignModel                   what the sign shows, as the parts   marquee/
//                               apply it, for the remote layers
//   DisplayMode                 entering and leaving, the one list  display/
//                               of faded views, `delayt`
//   MessageLibrary              `doclist`, the remembered texts,    library/
//                               saving, the table's rows
//   ShareFlow                   the snapshot picture, the share     sharing/
//                               menu, its sheets and composer
//   RateButton                  `rated11`, the prompt               rating/
//
// The controller itself keeps what the parts share or what weighs both
// lines: the selected line (`l1`, `l2`) and the editing layout (editing/),
// the direction flag `leftToRightLanguage`, which it hands to both lines,
// the end of a display pass (rules in marquee/PassEnd.h), the grid, vibrate
// and loop controls (editing/StyleControls.cpp), the device, start-up and
// appearance (mainscreen/) and the info screen (info/).
//
// The parts are declared, not included: a change to a part's header
// rebuilds the part and who uses it, not every file that sees the controller.

#include "info/FlipsideViewControllerDelegate.h"
#include "marquee/Line.h"
#include "settings/AccentColour.h"
#include "platform/Device.h"
#include "platform/Platform.h"
#include "platform/ViewControllerBase.h"
#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/controls/SegmentedControl.h"
#include "platform/controls/Slider.h"
#include "platform/controls/Switch.h"
#include "platform/controls/TableView.h"
#include "platform/controls/TextField.h"

#include <array>
#include <memory>

namespace platform {
class AudioPlayer;
}

namespace lumino {

class DisplayMode;
class MessageLibrary;
class RateButton;
class ShareFlow;
class SignLine;
class SignModel;
class SignScreenChoice;
enum class SaveFailureReport;

class ViewController : public platform::ViewControllerBase,
                       public platform::TextFieldDelegate,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate,
                       public FlipsideViewControllerDelegate {
    Q_OBJECT
    // Outlets, filled by name from the interface description.
    Q_PROPERTY(platform::TextField* TBDisplayed MEMBER TBDisplayed)
    Q_PROPERTY(platform::Button* l1Button MEMBER l1Button)
    Q_PROPERTY(platform::Button* l2Button MEMBER l2Button)
    Q_PROPERTY(platform::Label* subScrollingLabel MEMBER subScrollingLabel)
    Q_PROPERTY(platform::Label* subScrollingLabel2 MEMBER subScrollingLabel2)
    Q_PROPERTY(platform::Label* scrollingLabel MEMBER scrollingLabel)
    Q_PROPERTY(platform::Label* scrollingLabel2 MEMBER scrollingLabel2)
    Q_PROPERTY(platform::Slider* sliderColorText MEMBER sliderColorText)
    Q_PROPERTY(platform::Slider* sliderColorText2 MEMBER sliderColorText2)
    Q_PROPERTY(platform::Slider* textSpeed MEMBER textSpeed)
    Q_PROPERTY(platform::Slider* textSpeed2 MEMBER textSpeed2)
    Q_PROPERTY(platform::SegmentedControl* matrix MEMBER matrix)
    Q_PROPERTY(platform::SegmentedControl* signScreen MEMBER signScreen)
    Q_PROPERTY(platform::SegmentedControl* signScreenLabel MEMBER signScreenLabel)
    Q_PROPERTY(platform::ImageView* mininet MEMBER mininet)
    Q_PROPERTY(platform::ImageView* miniroundnet MEMBER miniroundnet)
    Q_PROPERTY(platform::ImageView* net MEMBER net)
    Q_PROPERTY(platform::ImageView* roundnet MEMBER roundnet)
    Q_PROPERTY(platform::Switch* vibrate MEMBER vibrate)
    Q_PROPERTY(platform::Switch* loop MEMBER loop)
    Q_PROPERTY(platform::Label* vibratelabel MEMBER vibratelabel)
    Q_PROPERTY(platform::Label* looplabel MEMBER looplabel)
    Q_PROPERTY(platform::SegmentedControl* emoone MEMBER emoone)
    Q_PROPERTY(platform::SegmentedControl* emotwo MEMBER emotwo)
    Q_PROPERTY(platform::SegmentedControl* emothree MEMBER emothree)
    Q_PROPERTY(platform::Button* emoButton MEMBER emoButton)
    Q_PROPERTY(platform::View* settingsView MEMBER settingsView)
    Q_PROPERTY(platform::View* groupView MEMBER groupView)
    Q_PROPERTY(platform::Label* logolabel MEMBER logolabel)
    Q_PROPERTY(platform::Label* logorlabel MEMBER logorlabel)
    Q_PROPERTY(platform::SegmentedControl* gbi MEMBER gbi)
    Q_PROPERTY(platform::Button* displayButton MEMBER displayButton_)
    Q_PROPERTY(platform::Button* touchButton MEMBER touchButton_)
    Q_PROPERTY(platform::Button* infoButton MEMBER infoButton)
    Q_PROPERTY(platform::Button* rateButton MEMBER rateButton)
    Q_PROPERTY(platform::TableView* tableView MEMBER tableView)
    Q_PROPERTY(platform::ImageView* image MEMBER image)
    Q_PROPERTY(platform::View* view MEMBER view)
    // Made by code at start-up, not by the description.
    Q_PROPERTY(platform::Button* buttonSMS READ shareButton NOTIFY shareButtonChanged)

public:
    ViewController(platform::Platform& platform, QObject* parent = nullptr);
    ~ViewController() override;

    QString screenName() const override { return QStringLiteral("Main"); }
    // Hands each part its outlets; the description has filled them now.
    void outletsConnected();

    // --- Start-up and appearance (mainscreen/MainScreenStartup.cpp) ---------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Puts back the frames that start-up sets itself (the share button, the
    // table's width) after the description's frames were laid out again.
    void viewDidLayoutSubviews() override;
    // Takes `deviceName` and `deviceKind` from the platform's device.
    void rememberDevice();
    // end of start-up declarations


    // --- The two lines (marquee/SignLine.h) --------------------------------
    SignLine& line(Line which) { return *lines_[which == Line::One ? 0 : 1]; }
    const SignLine& line(Line which) const { return *lines_[which == Line::One ? 0 : 1]; }

    // Each line's scroller steps are its own (`resetScrollPosition`,
    // `startScrolling`, `time:`, `timesmall:` and their line-2 twins are
    // SignLine's placeDisplayAtStart, startDisplay, displayTick, previewTick...).

    // end of the lines' declarations


    // --- Marquee: text direction (marquee/TextDirection.h) -----------------
    // Decides `leftToRightLanguage` from the text field, for both lines.
    void setDirection();
    bool leftToRightLanguage() const { return leftToRightLanguage_; }
    // end of text direction declarations


    // --- What the sign shows (marquee/SignModel.h) --------------------------
    // The parts keep it; the remote control, the broker and the web page read it.
    const SignModel& signModel() const { return *model_; }
    // end of the sign model's declarations


    // --- Display mode (display/DisplayMode.h) -------------------------------
    DisplayMode& displayMode() { return *displayMode_; }
    SignScreenChoice& signScreenChoice() { return *signScreenChoice_; }
    const DisplayMode& displayMode() const { return *displayMode_; }
    // end of display mode declarations


    // --- Editing (editing/) -------------------------------------------------
    void textFieldDidBeginEditing(platform::TextField* field) override;
    bool textFieldShouldReturn(platform::TextField* field) override;
    // Escape: the field goes back to the selected line's confirmed text and
    // the resting layout returns; nothing is saved or restarted.
    void textFieldDidCancelEditing(platform::TextField* field) override;
    // The line buttons: `which` becomes the line the text field edits.
    void selectLine(Line which);
    // Stores both colour sliders' values and synchronises: the colours are
    // kept only at these moments (settings/SettingsKeys.h), quitting among them.
    void storeColors();
    // end of editing declarations


    // --- Library (library/MessageLibrary.h) --------------------------------
    MessageLibrary& library() { return *library_; }
    const MessageLibrary& library() const { return *library_; }
    void updateDataInTable();
    // Saves as the library does; the first run's are its sample messages.
    bool addStringToFileList(const QString& text, QString* error = nullptr);
    // Confirms the field's text as the Done key does: saved, then shown on
    // the selected line. Answers why the text could not be saved (empty when
    // it was, or when there was nothing to save); with `report` Alert the
    // person at the window is told too.
    QString confirmFieldText(platform::TextField* field, SaveFailureReport report);
    // The table's data source and delegate (library/MessageListTable.cpp).
    int tableViewNumberOfRowsInSection(platform::TableView* tableView, int section) override;
    platform::TableViewCell* tableViewCellForRowAtIndexPath(platform::TableView* tableView,
                                                            platform::IndexPath indexPath) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView* tableView,
                                                      platform::EditingStyle style,
                                                      platform::IndexPath indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView* tableView, platform::IndexPath indexPath) override;
    platform::EditingStyle tableViewEditingStyleForRowAtIndexPath(platform::TableView* tableView,
                                                                  platform::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView* tableView, platform::IndexPath indexPath) override;
    // end of library declarations


    // --- Sharing (sharing/ShareFlow.h) -------------------------------------
    ShareFlow& share() { return *share_; }
    const ShareFlow& share() const { return *share_; }
    // The share flow answers its own sheet and composer.
    void showActionSheet();
    void facebook();
    // end of sharing declarations


    // --- Info screen (info/InfoScreenPresentation.cpp) ----------------------
    void flipsideViewControllerDidFinish(FlipsideViewController* controller) override;
    // end of info screen declarations


    // --- Rate button (rating/RateButton.h) ---------------------------------
    RateButton& rateButtonPart() { return *rateButton_; }
    const RateButton& rateButtonPart() const { return *rateButton_; }
    // end of rate button declarations

    platform::Button* shareButton() const { return buttonSMS; }

    // Actions, wired by name by the interface description. Each takes the
    // sending control and ignores it.
public slots:
    // Display mode (display/)
    void displayButton(QObject* sender);
    void touchButton(QObject* sender);
    // Editing (editing/)
    void l1Pressed(QObject* sender) { Q_UNUSED(sender); selectLine(Line::One); }
    void l2Pressed(QObject* sender) { Q_UNUSED(sender); selectLine(Line::Two); }
    void emoonesegmentChanged(QObject* sender);
    void emotwosegmentChanged(QObject* sender);
    void setColor(QObject* sender);
    void setColor2(QObject* sender);
    void setSpeed(QObject* sender);
    void setSpeed2(QObject* sender);
    void matrixIndexChanged(QObject* sender);
    void signScreenChanged(QObject* sender);
    void vibSwitch(QObject* sender);
    void loopSwitch(QObject* sender);
    // Library (library/)
    void addButtonPressed(QObject* sender);
    // Sharing (sharing/)
    void showActionSheet(QObject* sender);
    void mailButtonPressed(QObject* sender);
    // Info screen (info/)
    void infoButtonPressed(QObject* sender);
    // Rate button (rating/)
    void rateButtonPressed(QObject* sender);

signals:
    void shareButtonChanged();

public:
    // ---- Outlets and the state the parts share ------------------------------
    // Every pointer below is an outlet the description fills; the parts see
    // them through these fields. The selected line and the direction flag.
    platform::TextField* TBDisplayed = nullptr;
    bool l1 = false;
    bool l2 = false;
    platform::Button* l1Button = nullptr;
    platform::Button* l2Button = nullptr;
    platform::Label* subScrollingLabel = nullptr;
    platform::Label* subScrollingLabel2 = nullptr;
    platform::Label* scrollingLabel = nullptr;
    platform::Label* scrollingLabel2 = nullptr;
    bool firstrun = false;

    // Style of the lines.
    platform::Slider* sliderColorText = nullptr;
    platform::Slider* sliderColorText2 = nullptr;
    platform::Slider* textSpeed = nullptr;
    platform::Slider* textSpeed2 = nullptr;
    platform::SegmentedControl* matrix = nullptr;
    platform::ImageView* mininet = nullptr;
    platform::ImageView* miniroundnet = nullptr;
    platform::ImageView* net = nullptr;
    platform::ImageView* roundnet = nullptr;
    // The sign's screen, shown with two screens or more.
    platform::SegmentedControl* signScreen = nullptr;
    platform::SegmentedControl* signScreenLabel = nullptr;

    // Behaviour.
    platform::Switch* vibrate = nullptr;
    platform::Switch* loop = nullptr;
    platform::Label* vibratelabel = nullptr;
    platform::Label* looplabel = nullptr;
    QString deviceName;
    platform::DeviceKind deviceKind = platform::DeviceKind::Other;
    std::unique_ptr<platform::AudioPlayer> audioPlayer;

    // Emoji.
    platform::SegmentedControl* emoone = nullptr;
    platform::SegmentedControl* emotwo = nullptr;
    platform::SegmentedControl* emothree = nullptr;
    platform::Button* emoButton = nullptr;

    // Screen furniture.
    platform::View* view = nullptr;
    platform::View* settingsView = nullptr;
    platform::View* groupView = nullptr;
    platform::Label* logolabel = nullptr;
    platform::Label* logorlabel = nullptr;
    platform::SegmentedControl* gbi = nullptr;
    // The outlets `displayButton` and `touchButton`; the names without the
    // underscore belong to their actions.
    platform::Button* displayButton_ = nullptr;
    platform::Button* touchButton_ = nullptr;
    platform::Button* infoButton = nullptr;
    platform::Button* buttonSMS = nullptr;
    platform::Button* rateButton = nullptr;

    // Message library.
    platform::TableView* tableView = nullptr;

    // Sharing.
    platform::ImageView* image = nullptr;

private:
    // Start-up's steps, in the order `viewDidLoad` runs them.
    void restoreStoredValues();
    void createShareButton();
    // The share button's frame: its centre 60 points above the info button's.
    void placeShareButton();
    // The 290-point table of screens narrower than 2:1 and of every iPad;
    // other screens keep the description's frame.
    void fitTableToScreen();
    void runFirstRunBlock();
    void setUpLabelsAndField();
    // The end of a pass of a line: alert, then restart or leave, by the rules
    // that weigh both lines (marquee/PassEnd.h).
    void endOfPass(Line which);
    enum class Layout { Resting, Editing };
    // Fades the main screen into the editing or the resting layout (0.4 s).
    void switchToLayout(Layout layout);
    // "iPod touch" and "iPad" beep where an "iPhone" vibrates.
    bool beepsInsteadOfVibrating() const;
    // Plays the bundle's beep, kept in `audioPlayer` while it sounds.
    void beep();
    // The line `l1` or `l2` selects; none before start-up selects one.
    SignLine* selectedLine();
    // A saved message chosen in the list goes to the selected line.
    void showChosenMessage();
    // Restarts one line's preview after the info screen, when its label has a text.
    void restartPreviewAfterInfoScreen(SignLine& line);

    // Hands each part the outlets it uses (again after start-up made the
    // share button).
    void attachParts();
    // `leftToRightLanguage`, for both lines.
    void setLeftToRightLanguage(bool right);
    SignModel& model() { return *model_; }
    // Both lines, line 1 first.
    std::array<SignLine*, 2> lines() { return {lines_[0].get(), lines_[1].get()}; }

    platform::Platform& platform_;
    bool leftToRightLanguage_ = false;
    std::unique_ptr<SignModel> model_;

    // The parts.
    std::array<std::unique_ptr<SignLine>, 2> lines_;
    std::unique_ptr<DisplayMode> displayMode_;
    std::unique_ptr<SignScreenChoice> signScreenChoice_;
    std::unique_ptr<MessageLibrary> library_;
    std::unique_ptr<ShareFlow> share_;
    std::unique_ptr<RateButton> rateButton_;
};

} // namespace lumino
