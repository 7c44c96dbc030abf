/*
 * Builds one icon from the bundled PNG resources, adding a size only when its file exists.
 */
#include "ApplicationIcon.h"

#include <QFile>

namespace platform {

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral(":/lumino/icons/%1x%1/org.lumino.Lumino.png").arg(size);
        if (QFile::exists(path))
            icon.addFile(path, QSize(size, size));
    }
    return icon;
}

} // namespace platform
