#include "Log.h"

#include <cstdio>

namespace platform {

void StandardErrorLog::write(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "lumino: %s\n", bytes.constData());
    std::fflush(stderr);
}

} // namespace platform
