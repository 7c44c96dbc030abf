// Line selection and text entry: the two line buttons choose the line that
// the one text field edits; the Done key (Return or Enter) confirms the text,
// Escape throws the typing away.

#include "mainscreen/ViewController.h"
#include "platform/Animation.h"
#include "library/MessageLibrary.h"
#include "marquee/SignLine.h"

namespace lumino {

namespace {

const QString kSelectedTitle = QStringLiteral(u"\u25B6\uFE0E");
const QString kOtherTitle = QStringLiteral(u"\u25B7");

} // namespace

void ViewController::selectLine(Line which)
{
    const bool one = which == Line::One;
    line(Line::One).setSelected(one);
    line(Line::Two).setSelected(!one);
    l1 = one;
    l2 = !one;
    l1Button->setTitle(one ? kSelectedTitle : kOtherTitle);
    l2Button->setTitle(one ? kOtherTitle : kSelectedTitle);
    TBDisplayed->setText(line(which).previewLabel()->text());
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
    confirmFieldText(field, SaveFailureReport::Alert);
    return true;
}

QString ViewController::confirmFieldText(platform::TextField* field, SaveFailureReport report)
{
    QString unsaved;
    if (field && field == TBDisplayed) {
        displayButton_->setHidden(false);
        field->resignFirstResponder();
        const QString text = field->text();
        if (!text.isEmpty()) {
            unsaved = library_->saveConfirmedText(text, report);
            updateDataInTable();
        }
        if (SignLine* selected = selectedLine())
            selected->showText(text, SignLine::FirstStep::AtOnce);
        switchToLayout(Layout::Resting);
    }
    setDirection();
    return unsaved;
}

void ViewController::textFieldDidCancelEditing(platform::TextField* field)
{
    if (field != TBDisplayed)
        return;
    // What Done would have confirmed is dropped: the field shows the line's
    // text as it was last confirmed, and the library, the stored keys and the
    // previews stay untouched.
    field->setText(line(l2 ? Line::Two : Line::One).previewLabel()->text());
    displayButton_->setHidden(false);
    switchToLayout(Layout::Resting);
}

} // namespace lumino
