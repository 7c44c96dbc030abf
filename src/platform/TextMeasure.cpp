#include "TextMeasure.h"

#include <QFontMetricsF>

#include <cmath>

namespace platform {

QFont makeFont(const QString& family, double size)
{
    QFont font(family);
    font.setPixelSize(std::max(1, int(std::lround(size))));
    return font;
}

QSizeF naturalTextSize(const QString& text, const QString& family, double size)
{
    if (text.isEmpty())
        return {0, 0};
    const QFontMetricsF metrics(makeFont(family, size));
    return {std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height())};
}

} // namespace platform
