#pragma once
// The app's package: its own resources and its information entries.
//
//   QString beep = bundle.pathForResource("beep-6", "mp3");   // empty if absent
//   QString v = bundle.infoValue("CFBundleShortVersionString");

#include <QHash>
#include <QString>

namespace platform {

class Bundle {
public:
    // `resourceRoot` is where resources live (a Qt resource prefix such as
    // ":/lumino/resources" or a folder); `info` holds the information entries.
    Bundle(QString resourceRoot, QHash<QString, QString> info);

    // The path of resource `name`.`type`, or an empty string when there is none.
    QString pathForResource(const QString& name, const QString& type) const;
    QString infoValue(const QString& key) const { return info_.value(key); }
    QString shortVersion() const { return infoValue(QStringLiteral("CFBundleShortVersionString")); }
    QString bundleVersion() const { return infoValue(QStringLiteral("CFBundleVersion")); }

private:
    QString root_;
    QHash<QString, QString> info_;
};

} // namespace platform
