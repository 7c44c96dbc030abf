/*
 * Answers which keyboard commands are available and carries them out by acting on the controller's
 * own controls. Nothing is cached: each answer is worked out from the field, the emoji button and
 * the sign model at the moment of the call. attach() subscribes to those three sources, so a
 * change in one of them announces that the answers may differ. The commands test the state again
 * before acting, so one sent at the wrong time does nothing.
 */
#include "MainScreenShortcuts.h"

#include "mainscreen/ViewController.h"
#include "library/MessageLibrary.h"
#include "marquee/SignModel.h"

namespace lumino {

void MainScreenShortcuts::attach(ViewController& controller)
{
    vc_ = &controller;
    const auto changed = [this] { emit availabilityChanged(); };
    if (controller.TBDisplayed)
        connect(controller.TBDisplayed, &platform::TextField::editingChanged, this, changed);
    connect(&controller.signModel(), &SignModel::showingChanged, this, changed);
    if (controller.emoButton)
        connect(controller.emoButton, &platform::View::alphaChanged, this, changed);
    // Before a controller is set each answer is false, so attaching may already change them.
    emit availabilityChanged();
}

bool MainScreenShortcuts::showingDisplay() const
{
    return vc_ && vc_->signModel().showing();
}

bool MainScreenShortcuts::inEditingLayout() const
{
    // An alpha of 0.1 still counts as editing; only 0 ends it.
    return vc_ && ((vc_->TBDisplayed && vc_->TBDisplayed->isEditing()) || (vc_->emoButton && vc_->emoButton->alpha() > 0));
}

bool MainScreenShortcuts::canConfirmEditing() const
{
    return vc_ && vc_->TBDisplayed && vc_->TBDisplayed->isEditing() && !showingDisplay();
}

bool MainScreenShortcuts::canCancel() const
{
    return showingDisplay() || inEditingLayout();
}

bool MainScreenShortcuts::canSelectLine() const
{
    // While the text is being edited the line buttons are faded out, and
    // picking a line would replace what was typed: Done or Escape first.
    return vc_ && vc_->l1Button && vc_->l2Button && !showingDisplay() && !(vc_->TBDisplayed && vc_->TBDisplayed->isEditing());
}

bool MainScreenShortcuts::canUndoDelete() const
{
    return vc_ && !showingDisplay() && !inEditingLayout();
}

void MainScreenShortcuts::undoDelete()
{
    if (canUndoDelete())
        vc_->library().undoDelete();
}

void MainScreenShortcuts::confirmEditing()
{
    if (canConfirmEditing())
        vc_->TBDisplayed->userPressReturn();
}

void MainScreenShortcuts::cancel()
{
    // The sign comes first: while it shows, Escape leaves display mode even if the field is still
    // being edited.
    if (showingDisplay())
        vc_->touchButton_->tap();
    else if (inEditingLayout() && vc_->TBDisplayed)
        vc_->TBDisplayed->userCancelEditing();
}

void MainScreenShortcuts::toggleDisplayMode()
{
    if (showingDisplay())
        vc_->touchButton_->tap();
    else if (vc_ && vc_->displayButton_)
        vc_->displayButton_->tap();
}

void MainScreenShortcuts::selectLine(int line)
{
    if (!canSelectLine() || (line != 1 && line != 2))
        return;
    (line == 1 ? vc_->l1Button : vc_->l2Button)->tap();
}

} // namespace lumino
