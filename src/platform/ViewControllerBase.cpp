/*
 * Keeps the shown screens as a list with the newest last, and links each presenter with the screen
 * it presents. Controllers pass their requests to the ScreenStack, which alone changes list and
 * links and calls the view callbacks around each change.
 */
#include "ViewControllerBase.h"

namespace platform {

ViewControllerBase::ViewControllerBase(ScreenStack& stack, QObject* parent) : QObject(parent), stack_(stack) {}

ViewControllerBase::~ViewControllerBase() = default;

void ViewControllerBase::presentViewController(ViewControllerBase* controller, bool animated)
{
    stack_.present(this, controller, animated);
}

void ViewControllerBase::dismissViewControllerAnimated(bool animated)
{
    // With A presenting B, a call on either removes B. If B presents C, a call on B removes only
    // C.
    if (presented_)
        stack_.dismiss(this, animated);
    else if (presenting_)
        stack_.dismiss(presenting_, animated);
}

void ScreenStack::setRoot(ViewControllerBase* root)
{
    screens_.clear();
    screens_.append(root);
    emit changed();
}

QList<QObject*> ScreenStack::screenObjects() const
{
    QList<QObject*> list;
    for (auto* s : screens_)
        list.append(s);
    return list;
}

void ScreenStack::present(ViewControllerBase* presenter, ViewControllerBase* controller, bool animated)
{
    if (!controller || !presenter || presenter->presented_)
        return;
    // The stack becomes the owner, until dismiss() deletes the controller.
    controller->setParent(this);
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    presenter->viewWillDisappear(animated);
    screens_.append(controller);
    emit changed();
    controller->viewDidLoad();
    controller->viewWillAppear(animated);
    presenter->viewDidDisappear(animated);
}

void ScreenStack::dismiss(ViewControllerBase* presenter, bool animated)
{
    ViewControllerBase* shown = presenter ? presenter->presented_ : nullptr;
    if (!shown)
        return;
    // Anything the dismissed screen presented goes with it.
    if (shown->presented_)
        dismiss(shown, false);
    // By now the screens above are gone, each removed by its own presenter's dismiss().
    shown->viewWillDisappear(animated);
    screens_.removeOne(shown);
    presenter->presented_ = nullptr;
    shown->presenting_ = nullptr;
    emit changed();
    presenter->viewWillAppear(animated);
    shown->viewDidDisappear(animated);
    // Deletion is deferred because the dismissed screen may itself have made this call and still
    // be running.
    shown->deleteLater();
}

} // namespace platform
