// The snapshot picture: the selected line's text in its colour on black,
// stored as a JPEG in the documents folder for the share paths to send.

#include "ShareFlow.h"

#include "platform/FileManager.h"
#include "platform/AlertView.h"
#include "platform/ImageContext.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/controls/Slider.h"
#include "marquee/SignLine.h"
#include "settings/LineStyle.h"

#include <algorithm>

namespace lumino {

namespace {

const QString kSnapshotFileName = QStringLiteral("img.data");

} // namespace

QString ShareFlow::snapshotPath() const
{
    return services_.files.documentsDirectory() + u'/' + kSnapshotFileName;
}

std::optional<QByteArray> ShareFlow::snapshotData() const
{
    return services_.files.contentsAtPath(snapshotPath());
}

ShareFlow::SnapshotOutcome ShareFlow::renderSnapshot(Line which, SnapshotSaturation saturation, double quality)
{
    const SignLine& style = line(which);
    const double fontSize = style.config().snapshotFontSize;
    const QString& family = LineStyle::kFontFamily;
    // The slider's single-precision value, taken as a double.
    const double v = double(style.colorSlider()->value());
    const double s = saturation == SnapshotSaturation::Full ? 1.0 : v;
    const QColor color = LineStyle::color(v, s);

    const QString text = style.previewLabel()->text();
    const QSizeF size = style.previewLabel()->bounds().size();
    // A line whose preview holds no text (typed but not confirmed) would give
    // a picture with no area; nothing true to the line could be sent.
    if (text.isEmpty() || size.width() <= 0 || size.height() <= 0)
        return SnapshotOutcome::EmptyLine;

    // Twice the preview's size, widened where the text drawn at the picture's
    // size needs more, so the whole text shows with the left margin on both
    // sides: the preview is measured at another size and cannot vouch for it.
    const double w = size.width();
    const double h = size.height();
    const double margin = w / 15;
    const double drawnWidth = platform::ImageContext::textSize(text, family, fontSize).width();
    const QSizeF picture(std::max(2 * w, drawnWidth + 2 * margin), 2 * h);
    // A long message is scaled down as a whole until the JPEG encoder takes it.
    platform::ImageContext context(picture, platform::scaleToFitJpeg(picture));
    context.fill(QRectF(QPointF(0, 0), picture), Qt::black);
    context.drawText(text, family, fontSize, color, QPointF(margin, 0));
    outlets_.image->setImage(context.image());

    const QByteArray jpeg = platform::jpegRepresentation(context.image(), quality);
    if (jpeg.isEmpty())
        return SnapshotOutcome::EncodeFailed;
    if (!services_.files.fileExists(services_.files.documentsDirectory()))
        services_.files.createDirectory(services_.files.documentsDirectory());
    if (!services_.files.writeAtomically(snapshotPath(), jpeg))
        return SnapshotOutcome::WriteFailed;
    return SnapshotOutcome::Stored;
}

bool ShareFlow::renderSelectedLines(SnapshotSaturation saturation, double quality)
{
    const std::optional<Line> line = selectedLine();
    if (!line) {
        showSnapshotRefusal(SnapshotOutcome::EmptyLine);
        return false;
    }
    const SnapshotOutcome outcome = renderSnapshot(*line, saturation, quality);
    if (outcome != SnapshotOutcome::Stored) {
        showSnapshotRefusal(outcome);
        return false;
    }
    return true;
}

void ShareFlow::showSnapshotRefusal(SnapshotOutcome outcome)
{
    QString title = QStringLiteral("Cannot share");
    QString message;
    switch (outcome) {
    case SnapshotOutcome::Stored:
        return;
    case SnapshotOutcome::EmptyLine:
        title = QStringLiteral("Nothing to share yet");
        message = QStringLiteral("This line has no confirmed text. Press Done to confirm what you typed, or select a "
                                 "message from the list, then share again.");
        break;
    case SnapshotOutcome::EncodeFailed:
        message = QStringLiteral("The picture of your message could not be made into a JPEG image.");
        break;
    case SnapshotOutcome::WriteFailed:
        message = QStringLiteral("The picture of your message could not be saved as %1. Please check that the folder "
                                 "can be written to, or free some disk space, and try again.")
                      .arg(snapshotPath());
        break;
    case SnapshotOutcome::ReadFailed:
        message = QStringLiteral("The picture of your message was saved but could not be read back from %1.")
                      .arg(snapshotPath());
        break;
    }
    services_.alerts.show(new platform::AlertView(title, message, nullptr, QStringLiteral("OK"), {}));
}

} // namespace lumino
