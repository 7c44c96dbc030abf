// Line selection and text entry: the two line buttons choose the line that
// the one text field edits; the Done key (Return or Enter) confirms the text,
// Escape throws the typing away.

#include "mainscreen/ViewController.h"
#include "platform/Animation.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsKeys.h"

namespace lumino {

namespace {

const QString kSelectedTitle = QStringLiteral(u"\u25B6\uFE0E");
const QString kOtherTitle = QStringLiteral(u"\u25B7");

} // namespace

void ViewController::l1Pressed(QObject*)
{
    sliderColorText->setHidden(false);
    sliderColorText2->setHidden(true);
    textSpeed2->setHidden(true);
    textSpeed->setHidden(false);
    l1 = true;
    l2 = false;
    l1Button->setTitle(kSelectedTitle);
    l2Button->setTitle(kOtherTitle);
    TBDisplayed->setText(subScrollingLabel->text());
}

void ViewController::l2Pressed(QObject*)
{
    sliderColorText->setHidden(true);
    sliderColorText2->setHidden(false);
    textSpeed->setHidden(true);
    textSpeed2->setHidden(false);
    l2 = true;
    l1 = false;
    l1Button->setTitle(kOtherTitle);
    l2Button->setTitle(kSelectedTitle);
    TBDisplayed->setText(subScrollingLabel2->text());
}

void ViewController::switchToLayout(Layout layout)
{
    const double editing = layout == Layout::Editing ? 1 : 0;
    const double resting = 1 - editing;
    platform::Animation fade(0.4, platform::AnimationCurve::EaseInOut);
    for (platform::View* v : {static_cast<platform::View*>(emoButton), static_cast<platform::View*>(emoone),
                              static_cast<platform::View*>(emotwo), static_cast<platform::View*>(emothree)})
        fade.setAlpha(v, editing);
    for (platform::View* v :
         {static_cast<platform::View*>(l1Button), static_cast<platform::View*>(l2Button),
          static_cast<platform::View*>(logolabel), static_cast<platform::View*>(logorlabel),
          static_cast<platform::View*>(groupView), static_cast<platform::View*>(displayButton_),
          static_cast<platform::View*>(tableView), static_cast<platform::View*>(infoButton),
          static_cast<platform::View*>(buttonSMS)})
        fade.setAlpha(v, resting);
    fade.commit();
}

void ViewController::textFieldDidBeginEditing(platform::TextField* field)
{
    if (field != TBDisplayed)
        return;
    field->setAutocapitalizationType(2);
    field->setReturnKeyType(9);
    switchToLayout(Layout::Editing);
}

bool ViewController::textFieldShouldReturn(platform::TextField* field)
{
    if (field && field == TBDisplayed) {
        displayButton_->setHidden(false);
        field->resignFirstResponder();
        const QString text = field->text();
        if (!text.isEmpty()) {
            saveConfirmedText(text);
            updateDataInTable();
        }
        if (l1) {
            subScrollingLabel->setText(text);
            subScrollingLabel->sizeToFit();
            stopSubscrolling();
            resetSubscrollPosition();
            startSubscrolling();
            timesmall(nullptr);
            platform_.settings.setString(keys::TBDisplayed, subScrollingLabel->text());
            platform_.settings.synchronize();
        }
        if (l2) {
            subScrollingLabel2->setText(text);
            subScrollingLabel2->sizeToFit();
            stopSubscrolling2();
            resetSubscrollPosition2();
            startSubscrolling2();
            timesmall2(nullptr);
            platform_.settings.setString(keys::TBDisplayed2, subScrollingLabel2->text());
            platform_.settings.synchronize();
        }
        switchToLayout(Layout::Resting);
    }
    setDirection();
    return true;
}

void ViewController::textFieldDidCancelEditing(platform::TextField* field)
{
    if (field != TBDisplayed)
        return;
    // What Done would have confirmed is dropped: the field shows the line's
    // text as it was last confirmed, and the library, the stored keys and the
    // previews stay untouched.
    field->setText(l2 ? subScrollingLabel2->text() : subScrollingLabel->text());
    displayButton_->setHidden(false);
    switchToLayout(Layout::Resting);
}

} // namespace lumino
