/*
 * Holds the texts of a modal question and turns the first button press into its one answer: the
 * delegate, if set, gets the index, then dismissed() is emitted. Both classes work this way and
 * differ in where the cancel title stands among the buttons.
 */
#include "AlertView.h"

namespace platform {

AlertView::AlertView(std::optional<QString> title, QString message, AlertViewDelegate* delegate,
                     QString cancelButtonTitle, QStringList otherButtonTitles, QObject* parent)
    : QObject(parent), title_(std::move(title)), message_(std::move(message)), delegate_(delegate),
      cancel_(std::move(cancelButtonTitle)), others_(std::move(otherButtonTitles))
{
}

QStringList AlertView::buttonTitles() const
{
    QStringList all;
    if (!cancel_.isEmpty())
        all.append(cancel_);
    all.append(others_);
    return all;
}

void AlertView::clickButton(int index)
{
    if (answered_)
        return;
    // Set before the delegate runs, so a press that arrives during that call is ignored too.
    answered_ = true;
    if (delegate_)
        delegate_->alertViewClickedButtonAtIndex(this, index);
    emit dismissed();
}

ActionSheet::ActionSheet(QString title, ActionSheetDelegate* delegate, QString cancelButtonTitle,
                         QStringList otherButtonTitles, QObject* parent)
    : QObject(parent), title_(std::move(title)), delegate_(delegate), cancel_(std::move(cancelButtonTitle)),
      others_(std::move(otherButtonTitles))
{
}

QStringList ActionSheet::buttonTitles() const
{
    QStringList all = others_;
    // Cancel goes last to match cancelButtonIndex(), which is others_.size(): with two other
    // buttons it is 2.
    all.append(cancel_);
    return all;
}

void ActionSheet::clickButton(int index)
{
    if (answered_)
        return;
    answered_ = true;
    if (delegate_)
        delegate_->actionSheetClickedButtonAtIndex(this, index);
    emit dismissed();
}

} // namespace platform
