/*
 * Answers resource lookups by checking the disk or Qt resources on each call.
 */
#include "Bundle.h"

#include <QFileInfo>

namespace platform {

Bundle::Bundle(QString resourceRoot, QHash<QString, QString> info)
    : root_(std::move(resourceRoot)), info_(std::move(info))
{
}

QString Bundle::pathForResource(const QString& name, const QString& type) const
{
    // An empty type adds no dot: "a" stays "a", while "a" with "mp3" becomes "a.mp3".
    const QString path = root_ + u'/' + name + (type.isEmpty() ? QString() : u'.' + type);
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace platform
