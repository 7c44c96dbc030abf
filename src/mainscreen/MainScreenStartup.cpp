// The main screen's start-up (`viewDidLoad`, once per process), its
// appearance callbacks and its answers to the platform.

#include "ViewController.h"

#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/FileManager.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "settings/LineStyle.h"
#include "settings/SettingsKeys.h"
#include "display/DisplayMode.h"
#include "display/SignScreenChoice.h"
#include "marquee/SignLine.h"
#include "marquee/SignModel.h"
#include "rating/RateButton.h"

namespace lumino {

void ViewController::restoreStoredValues()
{
    platform::SettingsStore& defaults = platform_.settings;
    for (SignLine* l : lines())
        l->restore();
    matrix->setSelectedSegmentIndex(defaults.intForKey(keys::matrix));
    TBDisplayed->setText(defaults.stringForKey(keys::TBDisplayed));
}

void ViewController::createShareButton()
{
    buttonSMS = new platform::Button(view);
    buttonSMS->setObjectName(QStringLiteral("buttonSMS"));
    placeShareButton();
    buttonSMS->setImage(platform_.bundle.pathForResource(QStringLiteral("share50"), QStringLiteral("png")));
    connect(buttonSMS, &platform::Control::actionSent, this, [this] { showActionSheet(); });
    view->addSubview(buttonSMS);
    // The parts were first attached while buttonSMS was still null. Attaching again gives display
    // mode the real button for its list of views.
    attachParts();
    emit shareButtonChanged();
}

void ViewController::placeShareButton()
{
    const QPointF info = infoButton->center();
    // With the info button centred at (300, 400) the frame is (280, 320, 40, 40), so the centre is
    // (300, 340).
    buttonSMS->setFrame(QRectF(info.x() - 20, info.y() - 80, 40, 40));
}

void ViewController::fitTableToScreen()
{
    const QSizeF bounds = platform_.device.screenBounds();
    // A 1024 by 768 screen gives 1.33 and gets the 290-point table; 812 by 375 gives about 2.17
    // and keeps its frame unless the device is a Pad. deviceKind must be set before this runs.
    if (bounds.width() / bounds.height() < 2 || deviceKind == platform::DeviceKind::Pad)
        tableView->setFrame(QRectF(0, 0, 290, bounds.height()));
}

void ViewController::rememberDevice()
{
    deviceName = platform_.device.model();
    deviceKind = platform_.device.kind();
    displayMode_->setDeviceKind(deviceKind);
}

void ViewController::viewDidLayoutSubviews()
{
    // Before start-up there is nothing of ours to put back.
    if (!buttonSMS)
        return;
    placeShareButton();
    fitTableToScreen();
}

void ViewController::runFirstRunBlock()
{
    platform::SettingsStore& defaults = platform_.settings;
    // Set before the sample is saved, because addStringToFileList passes Samples::Yes only while
    // this flag is true. viewDidLoad reads it again for the switches and clears it at the end.
    firstrun = true;
    addStringToFileList(QStringLiteral(u"I \u2764 Lumino"));
    sliderColorText->setValue(325);
    sliderColorText2->setValue(235);
    textSpeed2->setValue(3);
    textSpeed->setValue(2);
    setSpeed2(this);
    setSpeed(this);
    line(Line::One).setPreviewText(QStringLiteral(u"Hi \U0001F603"));
    line(Line::Two).setPreviewText(QStringLiteral(u"I \u2764\uFE0F Lumino"));
    // viewDidLoad tests only whether this key exists, so it is the key's presence, not its value,
    // that keeps this block from running at the next launch.
    defaults.setString(keys::AppOpenFirstTime, QStringLiteral("1"));
    // The stored texts are read back from the preview labels, so both previews have to be set
    // before this.
    defaults.setString(keys::TBDisplayed, subScrollingLabel->text());
    defaults.setString(keys::TBDisplayed2, subScrollingLabel2->text());
}

void ViewController::setUpLabelsAndField()
{
    for (SignLine* l : lines())
        l->setUpLabels();

    TBDisplayed->setKeyboardAppearance(1);
    TBDisplayed->setPlaceholder(QStringLiteral("Type text here..."));
    // What the field shows is what a setting keeps and a request carries.
    TBDisplayed->setMaximumLength(int(platform::SettingsStore::kMaximumTextLength));
    TBDisplayed->setTextColor(Qt::black);
}

// Runs in three stages: stored values go into the controls, a first launch replaces them with
// samples, and then the results are applied to the lines and the model. Moving a step across these
// stages can make it work on values that are replaced later.
void ViewController::viewDidLoad()
{
    platform::SettingsStore& defaults = platform_.settings;

    // The ranges come before any stored or first-run speed, so those values meet the final limits.
    textSpeed->setRange(LineStyle::kMinimumSpeed, LineStyle::kMaximumSpeed);
    textSpeed2->setRange(LineStyle::kMinimumSpeed, LineStyle::kMaximumSpeed);
    for (platform::Slider* s : {sliderColorText, sliderColorText2, textSpeed, textSpeed2}) {
        s->setMinimumTrackTintColor(accentBlue());
        s->setMaximumTrackTintColor(accentBlue());
    }

    restoreStoredValues();

    rateButton_->restore();

    platform_.application.setIdleTimerDisabled(true);

    updateDataInTable();

    createShareButton();
    signScreenChoice_->start();

    // Comes before the log line and fitTableToScreen, which read the name and kind it sets.
    rememberDevice();
    platform_.log.write(platform::lcMainScreen(), QStringLiteral("Current device %1").arg(deviceName));

    fitTableToScreen();

    if (beepsInsteadOfVibrating()) {
        vibratelabel->setText(QStringLiteral("Beep"));
        // A screen reader says what the caption beside the switch reads.
        vibrate->setAccessibilityLabel(QStringLiteral("Beep"));
    }
    // Read from the label after the possible change to "Beep", so the model carries the caption
    // the window shows.
    model_->setBeepLabel(vibratelabel->text());

    l1 = true;
    l2 = false;
    sliderColorText2->setHidden(true);
    textSpeed2->setHidden(true);

    vibrate->setThumbTintColor(Qt::black);
    vibrate->setTintColor(accentBlue());
    loop->setTintColor(accentBlue());

    const QString documents = platform_.files.documentsDirectory() + u'/';
    if (!platform_.files.fileExists(documents))
        platform_.files.createDirectory(documents);

    // Only a starting value; setDirection below decides from the field's text.
    setLeftToRightLanguage(false);

    const QString donut = platform_.bundle.pathForResource(QStringLiteral("donut"), QStringLiteral("png"));
    for (platform::Slider* s : {sliderColorText, sliderColorText2, textSpeed, textSpeed2}) {
        s->setThumbImage(donut, 0);
        s->setThumbImage(donut, 1);
    }

    if (!defaults.hasObjectForKey(keys::AppOpenFirstTime))
        runFirstRunBlock();

    // On a first launch both switches go on and are stored that way; later launches read the
    // stored choice.
    if (firstrun) {
        vibrate->setOn(true, true);
        defaults.setBool(keys::vib, true);
        loop->setOn(true, true);
        defaults.setBool(keys::loop11, true);
        defaults.synchronize();
    } else {
        vibrate->setOn(defaults.boolForKey(keys::vib), true);
        loop->setOn(defaults.boolForKey(keys::loop11), true);
    }
    // Taken from the switches once they are set, so both branches above reach the model the same
    // way.
    model_->setBeep(vibrate->isOn());
    model_->setLoop(loop->isOn());

    // MainScreenShortcuts reads the emoji button's alpha as a sign of editing. Left above 0, it
    // would block undo and offer Escape on a resting screen.
    for (platform::View* v : {static_cast<platform::View*>(emoButton), static_cast<platform::View*>(emothree),
                              static_cast<platform::View*>(emotwo), static_cast<platform::View*>(emoone)})
        v->setAlpha(0);

    settingsView->setHidden(false);
    for (platform::View* grid : {net, roundnet, mininet, miniroundnet})
        grid->setHidden(true);
    touchButton_->setHidden(true);
    tableView->setHidden(false);

    setUpLabelsAndField();

    for (SignLine* l : lines()) {
        // The label takes its text's size before it is placed and started, so the preview does not
        // begin from an outdated width.
        l->previewLabel()->sizeToFit();
        l->placePreviewAtStart();
        l->startPreview();
    }

    // The actions are called directly so that restored or first-run values take effect without
    // anyone touching a control. They ignore the sender, so passing this is enough.
    setSpeed(this);
    setSpeed2(this);
    matrixIndexChanged(this);
    setColor(this);
    setColor2(this);

    setDirection();

    // From here on, messages saved through addStringToFileList are the user's own, not samples.
    firstrun = false;

    l1Pressed(this);
}

void ViewController::viewWillAppear(bool)
{
    platform::Layer* border = TBDisplayed->layer();
    border->setCornerRadius(8);
    // Clips the field's content to the rounded corners set above.
    border->setMasksToBounds(true);
    border->setBorderColor(accentBlue());
    border->setBorderWidth(1);
    textSpeed->setThumbTintColor(accentBlue());
    textSpeed2->setThumbTintColor(accentBlue());
    matrix->setTintColor(accentBlue());
    matrix->setBackgroundColor(accentBlue());
    matrix->setSelectedSegmentTintColor(Qt::black);
    // The list is refreshed at each appearance, not just at start-up.
    updateDataInTable();
}

void ViewController::viewWillDisappear(bool)
{
    storeColors();
}

void ViewController::viewDidDisappear(bool)
{
    // Stores again, so a slider value changed since viewWillDisappear is kept as well.
    storeColors();
}

} // namespace lumino
