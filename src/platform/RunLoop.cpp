#include "RunLoop.h"

#include "Timer.h"

namespace platform {

RunLoop::RunLoop(std::unique_ptr<RunLoopImplementation> implementation)
    : impl_(std::move(implementation))
{
}

RunLoop::~RunLoop()
{
    // Invalidating may run the destructors of the timers' actions, and those
    // may invalidate other timers; take one at a time until none is left.
    while (!timers_.empty())
        (*timers_.begin())->invalidate();
}

} // namespace platform
