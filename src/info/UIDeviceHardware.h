#pragma once
// Turns the machine's hardware identifier ("iPhone10,3", "x86_64") into a
// readable model name ("iPhone X (GSM)", "Simulator") for the support mail.
//
//   QString name = UIDeviceHardware(platform.device).platformString();
//
// The comparison is whole-string and case-sensitive; an identifier that is
// not in the table is returned unchanged.

#include <QString>

namespace platform {
class Device;
}

namespace lumino {

class UIDeviceHardware {
public:
    explicit UIDeviceHardware(const platform::Device& device) : device_(device) {}

    // The hardware identifier, as the machine reports it.
    QString platform() const;
    // The model name for `platform()`.
    QString platformString() const;

    // The model name for any identifier.
    static QString modelNameFor(const QString& identifier);

private:
    const platform::Device& device_;
};

} // namespace lumino
