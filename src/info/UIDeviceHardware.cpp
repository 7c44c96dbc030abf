/*
 * Translates a machine identifier into a model name by walking a constant table from the top and
 * taking the first row that matches. An instance asks its device for the identifier and hands it
 * to the static lookup, which needs no device and accepts any string. The table is fixed at
 * compile time and no result is kept, so the calls have no required order. A caller gets no
 * separate sign that the lookup found nothing.
 */
#include "UIDeviceHardware.h"

#include "platform/Device.h"

#include <array>

namespace lumino {

namespace {

// The members are plain pointers to string literals, which lets the whole table be constexpr. The
// array's size is written out by hand: a row added without raising it does not compile, while a
// size larger than the rows leaves entries whose pointers are all null.
struct Row {
    const char16_t* first;
    const char16_t* second; // a second identifier of the same model, or null
    // Not unique, so a name cannot be turned back into an identifier: "i386" and "x86_64" both
    // give "Simulator".
    const char16_t* name;
};

// Tested in this order; every identifier occurs in one row only.
constexpr std::array<Row, 73> kModels{{
    {u"iPhone1,1", nullptr, u"iPhone 2G"},
    {u"iPhone1,2", nullptr, u"iPhone 3G"},
    {u"iPhone2,1", nullptr, u"iPhone 3GS"},
    {u"iPhone3,1", nullptr, u"iPhone 4 (GSM)"},
    {u"iPhone3,2", nullptr, u"iPhone 4 (GSM/2012)"},
    {u"iPhone3,3", nullptr, u"iPhone 4 (CDMA)"},
    {u"iPhone4,1", nullptr, u"iPhone 4S"},
    {u"iPhone5,1", nullptr, u"iPhone 5 (GSM)"},
    {u"iPhone5,2", nullptr, u"iPhone 5 (Global)"},
    {u"iPhone5,3", nullptr, u"iPhone 5c (GSM)"},
    {u"iPhone5,4", nullptr, u"iPhone 5c (Global)"},
    {u"iPhone6,1", nullptr, u"iPhone 5s (GSM)"},
    {u"iPhone6,2", nullptr, u"iPhone 5s (Global)"},
    {u"iPhone7,2", nullptr, u"iPhone 6"},
    {u"iPhone7,1", nullptr, u"iPhone 6 Plus"},
    {u"iPhone8,1", nullptr, u"iPhone 6s"},
    {u"iPhone8,2", nullptr, u"iPhone 6s Plus"},
    {u"iPhone8,4", nullptr, u"iPhone SE"},
    {u"iPhone9,1", nullptr, u"iPhone 7 (Global)"},
    {u"iPhone9,3", nullptr, u"iPhone 7 (GSM)"},
    {u"iPhone9,2", nullptr, u"iPhone 7 Plus (Global)"},
    {u"iPhone9,4", nullptr, u"iPhone 7 Plus (GSM)"},
    {u"iPhone10,2", nullptr, u"iPhone 8 Plus (GSM)"},
    {u"iPhone10,5", nullptr, u"iPhone 8 Plus (Global)"},
    {u"iPhone10,3", nullptr, u"iPhone X (GSM)"},
    {u"iPhone10,6", nullptr, u"iPhone X (Global)"},
    {u"iPhone11,2", nullptr, u"iPhone XS"},
    {u"iPhone11,4", u"iPhone11,6", u"iPhone XS Max"},
    {u"iPhone11,8", nullptr, u"iPhone XR"},
    {u"iPhone12,1", nullptr, u"iPhone 11"},
    {u"iPhone12,3", nullptr, u"iPhone 11 Pro"},
    {u"iPhone12,5", nullptr, u"iPhone 11 Pro Max"},
    {u"iPad1,1", nullptr, u"iPad 1"},
    {u"iPad2,1", nullptr, u"iPad 2 (WiFi)"},
    {u"iPad2,2", nullptr, u"iPad 2 (GSM)"},
    {u"iPad2,3", nullptr, u"iPad 2 (CDMA)"},
    {u"iPad2,4", nullptr, u"iPad 2 (Mid 2012)"},
    {u"iPad3,1", nullptr, u"iPad 3 (WiFi)"},
    {u"iPad3,2", nullptr, u"iPad 3 (CDMA)"},
    {u"iPad3,3", nullptr, u"iPad 3 (GSM)"},
    {u"iPad3,4", nullptr, u"iPad 4 (WiFi)"},
    {u"iPad3,5", nullptr, u"iPad 4 (GSM)"},
    {u"iPad3,6", nullptr, u"iPad 4 (Global)"},
    {u"iPad4,1", nullptr, u"iPad Air (WiFi)"},
    {u"iPad4,2", nullptr, u"iPad Air (Cellular)"},
    {u"iPad4,3", nullptr, u"iPad Air (China)"},
    {u"iPad5,3", nullptr, u"iPad Air 2 (WiFi)"},
    {u"iPad5,4", nullptr, u"iPad Air 2 (Cellular)"},
    {u"iPad2,5", nullptr, u"iPad Mini (WiFi)"},
    {u"iPad2,6", nullptr, u"iPad Mini (GSM)"},
    {u"iPad2,7", nullptr, u"iPad Mini (Global)"},
    {u"iPad4,4", nullptr, u"iPad Mini 2 (WiFi)"},
    {u"iPad4,5", nullptr, u"iPad Mini 2 (Cellular)"},
    {u"iPad4,6", nullptr, u"iPad Mini 2 (China)"},
    {u"iPad4,7", nullptr, u"iPad Mini 3 (WiFi)"},
    {u"iPad4,8", nullptr, u"iPad Mini 3 (Cellular)"},
    {u"iPad4,9", nullptr, u"iPad Mini 3 (China)"},
    {u"iPad5,1", nullptr, u"iPad Mini 4 (WiFi)"},
    {u"iPad5,2", nullptr, u"iPad Mini 4 (Cellular)"},
    {u"iPad6,3", nullptr, u"iPad Pro (9.7 inch/WiFi)"},
    {u"iPad6,4", nullptr, u"iPad Pro (9.7 inch/Cellular)"},
    {u"iPad6,7", nullptr, u"iPad Pro (12.9 inch/WiFi)"},
    {u"iPad6,8", nullptr, u"iPad Pro (12.9 inch/Cellular)"},
    {u"iPad8,9", u"iPad8,10", u"iPad Pro 11 3X"},
    {u"iPad8,11", u"iPad8,12", u"iPad Pro 3X"},
    {u"iPod1,1", nullptr, u"iPod Touch 1G"},
    {u"iPod2,1", nullptr, u"iPod Touch 2G"},
    {u"iPod3,1", nullptr, u"iPod Touch 3G"},
    {u"iPod4,1", nullptr, u"iPod Touch 4G"},
    {u"iPod5,1", nullptr, u"iPod Touch 5G"},
    {u"iPod7,1", nullptr, u"iPod Touch 6G"},
    {u"i386", nullptr, u"Simulator"},
    {u"x86_64", nullptr, u"Simulator"},
}};

} // namespace

// Asks the device again on each call. The device is held by reference and must outlive this
// object.
QString UIDeviceHardware::platform() const
{
    // The desktop's counterpart of "hw.machine": uname's machine field.
    return device_.hardwareIdentifier();
}

QString UIDeviceHardware::platformString() const
{
    // For a device reporting "iPad8,10" the lookup matches the second identifier of its row and
    // gives "iPad Pro 11 3X".
    return modelNameFor(platform());
}

QString UIDeviceHardware::modelNameFor(const QString& identifier)
{
    // A linear scan is enough for 73 rows. Since no identifier is repeated, the order of the rows
    // does not affect the result.
    for (const Row& row : kModels) {
        // The null test on the second identifier matters for empty input: a view made from a null
        // pointer is empty and equals an empty string, so without the test an empty identifier
        // would match the first row and be named "iPhone 2G".
        if (identifier == QStringView(row.first) || (row.second && identifier == QStringView(row.second)))
            return QString::fromUtf16(row.name);
    }
    // An empty identifier also ends here and stays empty.
    return identifier;
}

} // namespace lumino
