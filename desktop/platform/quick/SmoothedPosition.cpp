/*
 * Feeds each new x to the smoother and gives the shown position relative to it.
 */
#include "SmoothedPosition.h"

namespace platform {

bool SmoothedPosition::setModelX(double x, qint64 dueNs)
{
    // The flag lets a first x of 0 through.
    if (x == modelX_ && haveModelX_)
        return false;
    haveModelX_ = true;
    modelX_ = x;
    motion_.sample(x, dueNs);
    return true;
}

double SmoothedPosition::offsetAt(qint64 frameNs)
{
    if (!haveModelX_)
        return 0;
    return motion_.shownAt(frameNs) - modelX_;
}

} // namespace platform
