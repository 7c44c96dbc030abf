/*
 * Collects alpha changes and passes them to their views in the order they were added, once, at
 * commit() or at the latest on destruction.
 */
#include "Animation.h"

#include "controls/View.h"

namespace platform {

Animation::Animation(double duration, AnimationCurve curve) : duration_(duration), curve_(curve) {}

Animation::~Animation()
{
    commit();
}

void Animation::setAlpha(View* view, double alpha)
{
    if (view)
        changes_.append({view, alpha});
}

void Animation::commit()
{
    if (committed_)
        return;
    committed_ = true;
    for (const Change& c : changes_)
        c.view->setAlpha(c.alpha, duration_);
}

} // namespace platform
