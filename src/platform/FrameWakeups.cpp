#include "FrameWakeups.h"

#include <algorithm>

namespace platform {

FrameWakeups& FrameWakeups::shared()
{
    static FrameWakeups frames;
    return frames;
}

void FrameWakeups::addRunner(const void* owner, std::function<void()> run)
{
    runners_.emplace_back(owner, std::move(run));
}

void FrameWakeups::removeRunner(const void* owner)
{
    std::erase_if(runners_, [owner](const auto& r) { return r.first == owner; });
}

qint64 FrameWakeups::allowedWaitNs(qint64 nowNs, qint64 delayNs) const
{
    if (periodNs_ <= 0 || nowNs < lastFrameNs_ || nowNs - lastFrameNs_ > 2 * periodNs_ || delayNs <= 0
        || delayNs > 2 * periodNs_)
        return 0;
    return periodNs_ + kMarginNs;
}

void FrameWakeups::frameBegins(qint64 nowNs, qint64 periodNs)
{
    lastFrameNs_ = nowNs;
    periodNs_ = periodNs;
    // A firing may add or remove runners (a run loop made or ended): each
    // owner there at the start runs if it still is.
    std::vector<const void*> owners;
    for (const auto& r : runners_)
        owners.push_back(r.first);
    for (const void* owner : owners) {
        const auto it = std::find_if(runners_.cbegin(), runners_.cend(), [owner](const auto& r) { return r.first == owner; });
        if (it != runners_.cend()) {
            const std::function<void()> run = it->second;
            run();
        }
    }
}

} // namespace platform
