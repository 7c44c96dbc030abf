#pragma once
// Whether the machine has a network connection, as the desktop reports it.
// No request is sent to find out.

namespace platform {

class NetworkStatus {
public:
    virtual ~NetworkStatus() = default;
    virtual bool isReachable() const = 0;
};

} // namespace platform
