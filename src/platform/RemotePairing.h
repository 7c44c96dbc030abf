#pragma once
// Pairing a phone's browser with the sign: a sheet over the presenting
// screen shows the pairing address (as text and as a QR code) and makes a
// new pairing on request. The desktop app offers it when it serves the
// remote page, and says there how to turn the page on when it does not.
//
//   if (platform.remotePairing)
//       platform.remotePairing->presentPairingSheet(*this);

namespace platform {

class ViewControllerBase;

class RemotePairing {
public:
    virtual ~RemotePairing() = default;
    virtual void presentPairingSheet(ViewControllerBase& presenter) = 0;
};

} // namespace platform
