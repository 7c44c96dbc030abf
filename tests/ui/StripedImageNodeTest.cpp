#include "StripedImageNode.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// An item that shows one image through a StripedImageNode.
class StripedItem : public QQuickItem {
public:
    explicit StripedItem(const QImage& image) : image_(image) { setFlag(ItemHasContents); }
    // Shows `height` rows of `image` repeated every `period` rows.
    StripedItem(const QImage& image, int height, int period) : image_(image), height_(height), period_(period)
    {
        setFlag(ItemHasContents);
    }
    int strips = -1;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        auto* node = old ? static_cast<platform::StripedImageNode*>(old) : new platform::StripedImageNode;
        const QSize size(image_.width(), height_ > 0 ? height_ : image_.height());
        node->setImage(window(), image_, QRectF(QPointF(0, 0), size), mapToScene(QPointF(0, 0)).y(),
                       QSGTexture::Nearest, {{0, size.height()}}, height_, period_);
        strips = node->strips();
        return node;
    }

private:
    QImage image_;
    int height_ = 0, period_ = 0;
};

// Every row and column its own colour, so a strip out of place shows.
QImage gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256 + 4 * (y / 256)) * 16));
    return image;
}

} // namespace

// Under the software renderer an image on whole pixels is drawn as strips of
// 64 rows (each drawn at once instead of being handed to Qt's thread pool),
// with exactly the pixels of the image; off whole pixels it stays one piece.
TEST(StripedImageNode, AnImageOnWholePixelsIsDrawnInStripsWithItsOwnPixels)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    struct Case {
        double y;
        int height;
        int strips;
    };
    const Case cases[] = {{0, 300, 5}, {17, 64, 1}, {3, 129, 3}, {10.5, 300, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        QQuickWindow window;
        window.resize(400, 420);
        const QImage image = gradient(400, c.height);
        StripedItem item(image);
        item.setParentItem(window.contentItem());
        item.setY(c.y);
        item.setSize(image.size());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QImage shown = window.grabWindow().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(item.strips, c.strips);
        if (c.y == std::floor(c.y)) {
            EXPECT_EQ(shown.copy(0, int(c.y), image.width(), image.height()), image);
        }
    }
}

// A picture whose rows repeat (the LED grid) can be shown from its first
// rows: the window shows exactly what the whole picture shows, on whole
// pixels and off them, under the software renderer.
TEST(StripedImageNode, ARepeatingPictureShownFromItsFirstRowsShowsTheWholePicture)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    constexpr int kPeriod = 7, kHeight = 300;
    const QImage whole = gradient(400, kHeight);
    QImage repeating(whole.size(), QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(repeating.scanLine(y), whole.constScanLine(y % kPeriod), size_t(whole.bytesPerLine()));
    const QImage first = repeating.copy(0, 0, whole.width(), kPeriod * 11); // a strip and a period more
    const auto shownAt = [](StripedItem& item, double y) {
        QQuickWindow window;
        window.resize(400, 420);
        item.setParentItem(window.contentItem());
        item.setY(y);
        item.setSize(QSizeF(400, kHeight));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QImage shown = window.grabWindow().convertToFormat(QImage::Format_RGB32);
        item.setParentItem(nullptr);
        return shown;
    };
    for (const double y : {0.0, 3.0, 10.5}) {
        SCOPED_TRACE(y);
        StripedItem all(repeating);
        StripedItem fromFirst(first, kHeight, kPeriod);
        const QImage expected = shownAt(all, y);
        EXPECT_EQ(shownAt(fromFirst, y), expected);
        EXPECT_GT(fromFirst.strips, 1);
        if (y == std::floor(y)) {
            EXPECT_EQ(expected.copy(0, int(y), whole.width(), kHeight), repeating);
        }
    }
}
