#include "RunLoop.h"

namespace platform {

RunLoop::RunLoop(std::unique_ptr<RunLoopImplementation> implementation)
    : impl_(std::move(implementation))
{
}

RunLoop::~RunLoop() = default;

} // namespace platform
