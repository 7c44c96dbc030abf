#pragma once
// An image view: shows an image resource or a picture made by the app.

#include "View.h"

#include <QImage>

namespace platform {

class ImageView : public View {
    Q_OBJECT
    Q_PROPERTY(QString source READ source NOTIFY imageChanged)
    Q_PROPERTY(int revision READ revision NOTIFY imageChanged)
public:
    using View::View;
    QString kind() const override { return QStringLiteral("ImageView"); }

    // An image resource by path (the interface description's images).
    QString source() const { return source_; }
    void setSource(const QString& path);
    // A picture made by the app; it replaces the resource.
    QImage image() const { return image_; }
    void setImage(const QImage& image);
    // Grows each time the picture changes, so the screen can reload it.
    int revision() const { return revision_; }

signals:
    void imageChanged();

private:
    QString source_;
    QImage image_;
    int revision_ = 0;
};

} // namespace platform
