// The snapshot picture: the selected line's text in its colour on black,
// stored as a JPEG in the documents folder for the share paths to send.

#include "mainscreen/ViewController.h"

#include "platform/FileManager.h"
#include "platform/ImageContext.h"
#include "platform/TextMeasure.h"

#include <cmath>

namespace lumino {

namespace {

const QString kSnapshotFileName = QStringLiteral("img.data");

struct LineStyle {
    platform::Label* label;
    platform::Slider* slider;
    double fontSize;
};

} // namespace

QString ViewController::snapshotPath() const
{
    return platform_.files.documentsDirectory() + u'/' + kSnapshotFileName;
}

std::optional<QByteArray> ViewController::snapshotData() const
{
    return platform_.files.contentsAtPath(snapshotPath());
}

ViewController::SnapshotOutcome ViewController::renderSnapshot(SnapshotLine line, SnapshotSaturation saturation,
                                                               double quality)
{
    const LineStyle style = line == SnapshotLine::Line1 ? LineStyle{subScrollingLabel, sliderColorText, 80}
                                                        : LineStyle{subScrollingLabel2, sliderColorText2, 65};
    const QFont font = platform::makeFont(QStringLiteral("Verdana"), style.fontSize);
    // The slider's single-precision value, taken as a double.
    const double v = double(style.slider->value());
    const double s = saturation == SnapshotSaturation::Full ? 1.0 : v;
    const QColor color = platform::colorWithHue(v / 359.0, s, 1, 1);

    const QString text = style.label->text();
    const QSizeF size = style.label->bounds().size();
    // A line whose preview holds no text (typed but not confirmed) would give
    // a picture with no area; nothing true to the line could be sent.
    if (text.isEmpty() || size.width() <= 0 || size.height() <= 0)
        return SnapshotOutcome::EmptyLine;

    const double w = size.width();
    const double h = size.height();
    platform::ImageContext context(QSize(int(std::ceil(2 * w)), int(std::ceil(2 * h))));
    context.fill(QRectF(0, 0, 3 * w, 3 * h), Qt::black);
    context.drawText(text, font, color, QPointF(w / 15, 0));
    const QImage picture = context.image();
    image->setImage(picture);

    const QByteArray jpeg = platform::jpegRepresentation(picture, quality);
    if (!platform_.files.fileExists(platform_.files.documentsDirectory()))
        platform_.files.createDirectory(platform_.files.documentsDirectory());
    if (jpeg.isEmpty() || !platform_.files.writeAtomically(snapshotPath(), jpeg))
        return SnapshotOutcome::WriteFailed;
    return SnapshotOutcome::Stored;
}

bool ViewController::renderSelectedLines(SnapshotSaturation saturation, double quality)
{
    if (!l1 && !l2) {
        showSnapshotRefusal(SnapshotOutcome::EmptyLine);
        return false;
    }
    for (const auto& [selected, line] : {std::pair{l1, SnapshotLine::Line1}, std::pair{l2, SnapshotLine::Line2}}) {
        if (!selected)
            continue;
        const SnapshotOutcome outcome = renderSnapshot(line, saturation, quality);
        if (outcome != SnapshotOutcome::Stored) {
            showSnapshotRefusal(outcome);
            return false;
        }
    }
    return true;
}

void ViewController::showSnapshotRefusal(SnapshotOutcome outcome)
{
    if (outcome == SnapshotOutcome::Stored)
        return;
    const bool empty = outcome == SnapshotOutcome::EmptyLine;
    const QString title = empty ? QStringLiteral("Nothing to share yet") : QStringLiteral("Cannot share");
    const QString message =
        empty ? QStringLiteral("This line has no confirmed text. Press Done to confirm what you typed, or select a "
                               "message from the list, then share again.")
              : QStringLiteral("The picture of your message could not be saved. Please free some disk space and "
                               "try again.");
    platform_.alerts.show(new platform::AlertView(title, message, nullptr, QStringLiteral("OK"), {}));
}

} // namespace lumino
