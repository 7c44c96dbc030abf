#pragma once
// Network reachability from the kernel's view of the interfaces: some
// interface other than loopback is up. No request is sent.

#include "platform/NetworkStatus.h"

namespace platform {

class DesktopNetworkStatus final : public NetworkStatus {
public:
    bool isReachable() const override;
};

} // namespace platform
