#pragma once
// Social accounts on a desktop: none is configured, so no social service is
// available and the app takes its "not available" path.

#include "platform/SocialComposeViewController.h"

namespace platform {

class DesktopSocialAccounts final : public SocialAccounts {
public:
    bool isAvailableForServiceType(const QString&) const override { return false; }
};

} // namespace platform
