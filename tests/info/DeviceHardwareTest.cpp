/*
 * Checks how a hardware identifier becomes a readable model name. Lookups build a fresh device
 * around one identifier and ask UIDeviceHardware for its name, so the cases share no state. Listed
 * identifiers are compared row by row with kRows, near misses must come back as they went in, and
 * the last test uses the identifier detected on the machine that runs it.
 */
#include "info/UIDeviceHardware.h"
#include "platform/Device.h"

#include <gtest/gtest.h>

using lumino::UIDeviceHardware;

namespace {

// Only the identifier varies: the model text stays "iPhone" even for the iPad and iPod rows, so a
// name taken from that text instead of the identifier would fail there.
QString nameOn(const QString& identifier)
{
    platform::Device device(QStringLiteral("iPhone"), QStringLiteral("16.1"), identifier, QSizeF(896, 414));
    return UIDeviceHardware(device).platformString();
}

struct Row {
    const char* identifier;
    const char* name;
};

// Every identifier the table knows, with the name it gives.
const Row kRows[] = {
    {"iPhone1,1", "iPhone 2G"}, {"iPhone1,2", "iPhone 3G"}, {"iPhone2,1", "iPhone 3GS"},
    {"iPhone3,1", "iPhone 4 (GSM)"}, {"iPhone3,2", "iPhone 4 (GSM/2012)"}, {"iPhone3,3", "iPhone 4 (CDMA)"},
    {"iPhone4,1", "iPhone 4S"}, {"iPhone5,1", "iPhone 5 (GSM)"}, {"iPhone5,2", "iPhone 5 (Global)"},
    {"iPhone5,3", "iPhone 5c (GSM)"}, {"iPhone5,4", "iPhone 5c (Global)"}, {"iPhone6,1", "iPhone 5s (GSM)"},
    {"iPhone6,2", "iPhone 5s (Global)"}, {"iPhone7,2", "iPhone 6"}, {"iPhone7,1", "iPhone 6 Plus"},
    {"iPhone8,1", "iPhone 6s"}, {"iPhone8,2", "iPhone 6s Plus"}, {"iPhone8,4", "iPhone SE"},
    {"iPhone9,1", "iPhone 7 (Global)"}, {"iPhone9,3", "iPhone 7 (GSM)"}, {"iPhone9,2", "iPhone 7 Plus (Global)"},
    {"iPhone9,4", "iPhone 7 Plus (GSM)"}, {"iPhone10,2", "iPhone 8 Plus (GSM)"},
    {"iPhone10,5", "iPhone 8 Plus (Global)"}, {"iPhone10,3", "iPhone X (GSM)"}, {"iPhone10,6", "iPhone X (Global)"},
    {"iPhone11,2", "iPhone XS"}, {"iPhone11,4", "iPhone XS Max"}, {"iPhone11,6", "iPhone XS Max"},
    {"iPhone11,8", "iPhone XR"}, {"iPhone12,1", "iPhone 11"}, {"iPhone12,3", "iPhone 11 Pro"},
    {"iPhone12,5", "iPhone 11 Pro Max"}, {"iPad1,1", "iPad 1"}, {"iPad2,1", "iPad 2 (WiFi)"},
    {"iPad2,2", "iPad 2 (GSM)"}, {"iPad2,3", "iPad 2 (CDMA)"}, {"iPad2,4", "iPad 2 (Mid 2012)"},
    {"iPad3,1", "iPad 3 (WiFi)"}, {"iPad3,2", "iPad 3 (CDMA)"}, {"iPad3,3", "iPad 3 (GSM)"},
    {"iPad3,4", "iPad 4 (WiFi)"}, {"iPad3,5", "iPad 4 (GSM)"}, {"iPad3,6", "iPad 4 (Global)"},
    {"iPad4,1", "iPad Air (WiFi)"}, {"iPad4,2", "iPad Air (Cellular)"}, {"iPad4,3", "iPad Air (China)"},
    {"iPad5,3", "iPad Air 2 (WiFi)"}, {"iPad5,4", "iPad Air 2 (Cellular)"}, {"iPad2,5", "iPad Mini (WiFi)"},
    {"iPad2,6", "iPad Mini (GSM)"}, {"iPad2,7", "iPad Mini (Global)"}, {"iPad4,4", "iPad Mini 2 (WiFi)"},
    {"iPad4,5", "iPad Mini 2 (Cellular)"}, {"iPad4,6", "iPad Mini 2 (China)"}, {"iPad4,7", "iPad Mini 3 (WiFi)"},
    {"iPad4,8", "iPad Mini 3 (Cellular)"}, {"iPad4,9", "iPad Mini 3 (China)"}, {"iPad5,1", "iPad Mini 4 (WiFi)"},
    {"iPad5,2", "iPad Mini 4 (Cellular)"}, {"iPad6,3", "iPad Pro (9.7 inch/WiFi)"},
    {"iPad6,4", "iPad Pro (9.7 inch/Cellular)"}, {"iPad6,7", "iPad Pro (12.9 inch/WiFi)"},
    {"iPad6,8", "iPad Pro (12.9 inch/Cellular)"}, {"iPad8,9", "iPad Pro 11 3X"}, {"iPad8,10", "iPad Pro 11 3X"},
    {"iPad8,11", "iPad Pro 3X"}, {"iPad8,12", "iPad Pro 3X"}, {"iPod1,1", "iPod Touch 1G"},
    {"iPod2,1", "iPod Touch 2G"}, {"iPod3,1", "iPod Touch 3G"}, {"iPod4,1", "iPod Touch 4G"},
    {"iPod5,1", "iPod Touch 5G"}, {"iPod7,1", "iPod Touch 6G"}, {"i386", "Simulator"}, {"x86_64", "Simulator"},
};

} // namespace

TEST(DeviceModelNames, EveryIdentifierOfTheTableGivesItsName)
{
    // The loop tests only the rows that are present, so this fixed count is what notices a row
    // dropped from kRows by mistake.
    EXPECT_EQ(std::size(kRows), 76u) << "76 identifiers in 73 rows";
    for (const Row& row : kRows)
        EXPECT_EQ(nameOn(QString::fromUtf8(row.identifier)), QString::fromUtf8(row.name)) << row.identifier;
}

// Whole-string, case-sensitive equality: anything else passes through unchanged.
TEST(DeviceModelNames, UnlistedIdentifiersPassThroughUnchanged)
{
    // Several entries would be caught by a looser match: iPhone1,10 starts with the listed
    // iPhone1,1 and would become "iPhone 2G" under a prefix search, trimming would accept the
    // trailing space, and ignoring case would turn X86_64 into "Simulator". iPhone10,1 and
    // iPhone10,4 have listed neighbours but no row, and an empty identifier gives an empty name.
    for (const char* identifier : {"iPhone1,10", "iphone1,1", "IPHONE1,1", "iPhone10,1", "iPhone10,4", "iPhone15,2",
                                   "iPhone1,1 ", "aarch64", "X86_64", ""})
        EXPECT_EQ(nameOn(QString::fromUtf8(identifier)), QString::fromUtf8(identifier)) << identifier;
}

TEST(DeviceModelNames, PlatformIsTheMachinesHardwareIdentifier)
{
    platform::Device device(QStringLiteral("iPod touch"), QStringLiteral("12"),
                            platform::Device::detectHardwareIdentifier(), QSizeF(896, 414));
    const UIDeviceHardware hardware(device);
    EXPECT_EQ(hardware.platform(), platform::Device::detectHardwareIdentifier());
    // The expected value above comes from the same detection call, so two empty strings would
    // agree; this line rules that out.
    EXPECT_FALSE(hardware.platform().isEmpty());
    // The name is checked on x86_64 alone because other machines report other identifiers;
    // aarch64, for one, has no row and comes back unchanged.
    if (hardware.platform() == u"x86_64")
        EXPECT_EQ(hardware.platformString(), QStringLiteral("Simulator"));
}
