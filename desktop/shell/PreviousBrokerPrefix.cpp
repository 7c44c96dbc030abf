/*
 * Keeps one line of text, the prefix, in a small file in the data folder, and treats a file of
 * another shape as no prefix at all.
 */
#include "PreviousBrokerPrefix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace lumino {

QString PreviousBrokerPrefix::path() const
{
    return QDir(dataDir_).filePath(QStringLiteral("mqtt-prefix"));
}

std::optional<QString> PreviousBrokerPrefix::read() const
{
    const QFileInfo info(path());
    if (!info.isFile() || info.size() > kMaximumSize)
        return std::nullopt;
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray line = file.read(kMaximumSize);
    // Drops only the newline that `write` adds: "a/b\n" gives "a/b", while "a\nb\n" still holds a
    // newline and is refused below.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.isEmpty() || line.contains('\n'))
        return std::nullopt;
    return QString::fromUtf8(line);
}

bool PreviousBrokerPrefix::write(const QString& prefix, QString* error) const
{
    QSaveFile file(path());
    // The chain stops at the first failure; without a successful `commit` the earlier file stays
    // as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(prefix.toUtf8() + '\n') < 0 || !file.commit()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path(), file.errorString());
        return false;
    }
    return true;
}

} // namespace lumino
