#pragma once
// The desktop clipboard, through Qt's clipboard.

#include "platform/ActivityViewController.h"

namespace platform {

class DesktopPasteboard final : public Pasteboard {
public:
    bool setImageData(const QByteArray& encoded) override;
};

} // namespace platform
