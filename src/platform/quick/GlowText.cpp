#include "GlowText.h"

#include "BandComposer.h"
#include "BoxBlur.h"
#include "ComposedBandNode.h"
#include "FrameClock.h"
#include "GridImage.h"
#include "StripedImageNode.h"
#include "platform/MeasuredText.h"
#include "platform/TextMeasure.h"
#include "platform/desktop/MotionLog.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGTransformNode>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

constexpr int kTileWidth = 1024;
constexpr int kStripMargin = 16;
std::atomic<int> stripRowsDrawn{256}; // the rows of a tile's text drawn at once

// x / 255 rounded, as the renderer's blending rounds.
int div255(int x)
{
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// A copy that owns its pixels, of a picture that may be a view of another's.
QImage ownCopy(const QImage& view)
{
    QImage out(view.size(), view.format());
    const size_t bytes = size_t(view.width()) * size_t(view.depth() / 8);
    for (int y = 0; y < view.height(); ++y)
        std::memcpy(out.scanLine(y), view.constScanLine(y), bytes);
    out.setOffset(view.offset());
    out.setDevicePixelRatio(view.devicePixelRatio());
    return out;
}

// `s` over `d`, both premultiplied, rounded as the renderer's own blending rounds.
QRgb sourceOver(QRgb s, QRgb d)
{
    if (s >= 0xff000000u)
        return s;
    if (s == 0)
        return d;
    const uint a = 255 - qAlpha(s);
    uint t = (d & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint x = ((d >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return s + (x | t);
}

} // namespace

// The worker's working pictures, kept from tile to tile and grown only when a
// tile needs more: at 3840x2160 each is tens of megabytes, and freed after
// every tile they stayed with the allocator anyway, never in one piece again.
struct GlowScratch {
    std::mutex busy; // the worker draws a tile at a time; this says so
    std::unique_ptr<uchar[]> text, out;
    size_t textBytes = 0, outBytes = 0;
    std::vector<uchar> alpha, blurred;

    // A w x h picture of 32-bit pixels in `buffer`, which grows if it must.
    static QImage picture(std::unique_ptr<uchar[]>& buffer, size_t& bytes, int w, int h, QImage::Format format)
    {
        const size_t need = size_t(w) * size_t(h) * 4;
        if (need > bytes) {
            buffer.reset(); // before the larger one, so the two are never held at once
            buffer.reset(new uchar[need]);
            bytes = need;
        }
        return QImage(buffer.get(), w, h, w * 4, format);
    }
};

// What the worker needs to draw one generation of the text. The layout is
// made on the worker thread (font engines are per thread) the first time a
// tile is asked for, and kept for the later tiles. A text with emoji is laid
// out a tile's stretch at a time instead: the colour emoji font costs a
// bitmap decode per emoji laid out, and a tile holds only a few of them.
struct GlowPlan {
    QString text;
    QString family;
    double size = 0;
    QColor color;
    QColor glowColor;
    double radius = 0;
    double opacity = 0;
    qreal dpr = 1;
    int pad = 0;
    bool opaque = false; // drawn onto `backdrop`, without alpha
    QColor backdrop;

    // Worker side.
    mutable std::once_flag laidOut;
    mutable std::shared_ptr<const MeasuredText> measured;
    mutable QList<QGlyphRun> runs; // the whole line's, when it is not drawn in stretches
    mutable double width = 0;
    mutable double height = 0;
    mutable std::atomic<int> longestLayout{0};

    void laidOutUnits(qsizetype n) const
    {
        int seen = longestLayout.load();
        while (n > seen && !longestLayout.compare_exchange_weak(seen, int(n))) {
        }
    }

    bool inStretches() const { return measured->hasEmoji() && measured->canCut(); }

    void layOut() const
    {
        measured = MeasuredText::of(text, family, size);
        width = measured->width();
        height = QFontMetricsF(platform::makeFont(family, size)).height();
        if (inStretches())
            return;
        QTextLayout layout;
        platform::layOutOneLine(layout, text, family, size);
        laidOutUnits(text.size());
        runs = layout.glyphRuns();
    }

    // The glyph runs that draw [left, right) of the line, where the whole
    // line's layout has them.
    QList<QGlyphRun> runsFor(double left, double right) const
    {
        if (!inStretches())
            return runs;
        // A glyph may reach past its piece: take an em more on both sides.
        const MeasuredText::Span span = measured->spanCovering(left - size, right + size);
        if (span.end <= span.start)
            return {};
        QTextLayout layout;
        platform::layOutOneLine(layout, text.mid(span.start, span.end - span.start), family, size);
        laidOutUnits(span.end - span.start);
        if (layout.lineCount() == 0)
            return {};
        const QPointF shift(span.x, measured->ascent() - layout.lineAt(0).ascent());
        QList<QGlyphRun> out = layout.glyphRuns();
        for (QGlyphRun& run : out) {
            QList<QPointF> positions = run.positions();
            for (QPointF& p : positions)
                p += shift;
            run.setPositions(positions);
            run.setBoundingRect(run.boundingRect().translated(shift));
        }
        return out;
    }

    int tileCount() const { return int(std::ceil((width + 2 * pad) / kTileWidth)); }

    // Tile `index` covers [index * T, (index + 1) * T) of the padded text,
    // whose origin is `pad` left of the text; the glow is blurred with the
    // neighbours' pads so tiles meet without seams.
    GlowTile renderTile(int index, GlowScratch& scratch) const
    {
        std::call_once(laidOut, [this] { layOut(); });
        if (index < 0 || index >= tileCount())
            return {};
        const double left = index * kTileWidth - pad; // in text coordinates
        const int coreW = int(std::min<double>(kTileWidth, width + 2 * pad - index * kTileWidth));
        const int fullW = int(std::ceil((coreW + 2 * pad) * dpr));
        const int fullH = int(std::ceil((height + 2 * pad) * dpr));

        std::lock_guard<std::mutex> drawing(scratch.busy);
        const int outW = int(std::ceil(coreW * dpr));
        const int offset = int(std::lround(pad * dpr));
        const bool glows = radius > 0 && opacity > 0;
        // The text is drawn a strip of rows at a time (a whole tile's text at 3840x2160 was
        // 28 MB), each strip's alpha kept for the glow and the columns the tile shows kept in
        // `out` until the glow goes under them.
        QImage out = GlowScratch::picture(scratch.out, scratch.outBytes, outW, fullH,
                                          QImage::Format_ARGB32_Premultiplied);
        std::vector<uchar>& alpha = scratch.alpha;
        if (glows)
            alpha.resize(size_t(fullW) * size_t(fullH));
        const int stripRows = std::clamp(stripRowsDrawn.load(), 1, fullH);
        // Each strip is drawn with a few rows more on either side, left out: the
        // rasterizer's rows at the edge of a picture are not always those it draws inside one.
        const int margin = stripRows < fullH ? kStripMargin : 0;
        QImage text = GlowScratch::picture(scratch.text, scratch.textBytes, fullW, stripRows + 2 * margin,
                                           QImage::Format_ARGB32_Premultiplied);
        const QRectF span(left - pad, -pad, coreW + 2 * pad, height + 2 * pad);
        const QList<QGlyphRun> glyphs = runsFor(span.left(), span.right());
        for (int y0 = 0; y0 < fullH; y0 += stripRows) {
            const int rows = std::min(stripRows, fullH - y0);
            text.fill(Qt::transparent);
            {
                QPainter p(&text);
                p.setRenderHint(QPainter::Antialiasing);
                p.translate(0, margin - y0);
                p.scale(dpr, dpr);
                p.translate(-(left - pad), pad);
                p.setPen(color);
                for (const QGlyphRun& run : glyphs) {
                    if (run.boundingRect().intersects(span) || run.boundingRect().isEmpty())
                        p.drawGlyphRun(QPointF(0, 0), run);
                }
            }
            for (int y = 0; y < rows; ++y) {
                const QRgb* src = reinterpret_cast<const QRgb*>(text.constScanLine(margin + y));
                QRgb* kept = reinterpret_cast<QRgb*>(out.scanLine(y0 + y));
                for (int x = 0; x < outW; ++x)
                    kept[x] = x + offset < fullW ? src[x + offset] : 0;
                if (glows) {
                    uchar* a = alpha.data() + size_t(y0 + y) * fullW;
                    for (int x = 0; x < fullW; ++x)
                        a[x] = uchar(qAlpha(src[x]));
                }
            }
        }

        // What lies under the text: the glow, or else the fill.
        QImage fill(1, 1, QImage::Format_ARGB32_Premultiplied);
        fill.fill(opaque ? backdrop : QColor(Qt::transparent));
        const QRgb plain = fill.pixel(0, 0);
        QRgb glow[256];
        std::fill(std::begin(glow), std::end(glow), plain);
        if (glows) {
            // A Gaussian whose sigma is the shadow radius, as three box blurs:
            // the usual reading of a layer's shadow radius (a design tool's
            // blur of 2R, which is 2 sigma). Sigma R / 2 looked plainly faint.
            const double sigma = radius * dpr;
            const int r = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
            boxBlur(alpha, fullW, fullH, r, 3, scratch.blurred);
            const int gr = glowColor.red(), gg = glowColor.green(), gb = glowColor.blue();
            const double ga = glowColor.alphaF() * opacity;
            // Onto the backdrop: the premultiplied glow over it, as the renderer would blend it;
            // a pixel's colour depends only on its blurred alpha.
            const int br = opaque ? backdrop.red() : 0, bg = opaque ? backdrop.green() : 0,
                      bb = opaque ? backdrop.blue() : 0;
            for (int a = 0; a < 256; ++a) {
                const int al = int(a * ga + 0.5);
                const int r = gr * al / 255, g = gg * al / 255, b = gb * al / 255;
                glow[a] = opaque ? qRgb(r + div255(br * (255 - al)), g + div255(bg * (255 - al)),
                                        b + div255(bb * (255 - al)))
                                 : qRgba(r, g, b, al);
            }
        }
        // The text over it, as the renderer draws a premultiplied picture over another.
        for (int y = 0; y < fullH; ++y) {
            QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
            const uchar* a = glows ? alpha.data() + size_t(y) * fullW + offset : nullptr;
            for (int x = 0; x < outW; ++x) {
                const QRgb under = a && x + offset < fullW ? glow[a[x]] : plain;
                dst[x] = sourceOver(dst[x], under);
            }
        }
        // Drawn onto the backdrop every pixel is opaque now: say so, and the renderer copies the tile.
        const auto [top, bottom] = inkRows(out);
        QImage inked(out.bits() + size_t(top) * size_t(out.bytesPerLine()), outW, bottom - top + 1,
                     out.bytesPerLine(), opaque ? QImage::Format_RGB32 : out.format());
        inked.setOffset(QPoint(0, top));
        inked.setDevicePixelRatio(dpr);
        GlowTile tile;
        if (opaque) // a single-coloured text and glow: a byte per pixel for the band to read
            tile.image = paletted(inked, &tile.escapes);
        // The tile keeps no view of the scratch pictures, which the next tile draws over.
        if (tile.image.isNull() || tile.image.constBits() == inked.constBits())
            tile.image = ownCopy(inked);
        return tile;
    }

    // The first and last rows of `tile` that differ from what lies behind it
    // (the tile keeps those, the first as its offset): the rows above and below the ink
    // and its glow (a line without descenders leaves many) are then neither
    // kept nor redrawn each frame.
    std::pair<int, int> inkRows(const QImage& tile) const
    {
        const QRgb blank = opaque ? backdrop.rgb() | 0xff000000u : 0u;
        const auto inked = [&](int y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
            return std::any_of(row, row + tile.width(), [&](QRgb p) { return (p | (opaque ? 0xff000000u : 0u)) != blank; });
        };
        int top = 0, bottom = tile.height() - 1;
        while (top < bottom && !inked(top))
            ++top;
        while (bottom > top && !inked(bottom))
            --bottom;
        return {top, bottom};
    }
};

GlowText::GlowText(QQuickItem* parent) : QQuickItem(parent), scratch_(std::make_shared<GlowScratch>())
{
    setFlag(ItemHasContents);
    worker_.setMaxThreadCount(1);
}

GlowText::~GlowText()
{
    if (composedWith_)
        composedWith_->leaveOut(this, 0, 0);
    worker_.clear();
    worker_.waitForDone();
}

int GlowText::longestLayout() const
{
    return plan_ ? plan_->longestLayout.load() : 0;
}

double GlowText::textWidth() const
{
    return plan_ && !tiles_.isEmpty() ? plan_->width : 0;
}

void GlowText::setText(const QString& t)
{
    if (t == text_)
        return;
    text_ = t;
    emit textChanged();
    replan();
}

void GlowText::setColor(const QColor& c)
{
    if (c == color_)
        return;
    color_ = c;
    emit styleChanged();
    replan();
}
void GlowText::setFontFamily(const QString& f)
{
    if (f == family_)
        return;
    family_ = f;
    emit styleChanged();
    replan();
}
void GlowText::setFontSize(double s)
{
    if (s == size_)
        return;
    size_ = s;
    emit styleChanged();
    replan();
}
void GlowText::setGlowColor(const QColor& c)
{
    if (c == glowColor_)
        return;
    glowColor_ = c;
    emit styleChanged();
    replan();
}
void GlowText::setGlowRadius(double r)
{
    if (r == glowRadius_)
        return;
    glowRadius_ = r;
    emit styleChanged();
    replan();
}
void GlowText::setGlowOpacity(double o)
{
    if (o == glowOpacity_)
        return;
    glowOpacity_ = o;
    emit styleChanged();
    replan();
}

void GlowText::setBackdrop(const QColor& c)
{
    if (c == backdrop_)
        return;
    backdrop_ = c;
    emit styleChanged();
    replan();
}

bool GlowText::drawsOpaque() const
{
    return plan_ && plan_->opaque;
}

bool GlowText::canDrawOpaque() const
{
    if (backdrop_.alpha() != 255 || !window() || !isVisible())
        return false;
    for (const QQuickItem* item = this; item; item = item->parentItem()) {
        if (item->opacity() < 1)
            return false; // fading: what shows through is not the backdrop alone
    }
    // The band this glow draws in, with the glow's reach above and below.
    const auto band = [](const GlowText* g) {
        const double pad = std::ceil(g->glowRadius_ * 3);
        const QRectF r = g->mapRectToScene(QRectF(0, 0, g->width(), g->height()));
        return std::pair(r.top() - pad, r.bottom() + pad);
    };
    const auto [top, bottom] = band(this);
    for (const QPointer<GlowText>& other : others_) {
        if (!other || other == this || !other->isVisible() || other->text_.isEmpty())
            continue;
        const auto [otherTop, otherBottom] = band(other);
        if (otherTop < bottom && top < otherBottom)
            return false; // the two glows meet: each must let the other show through
    }
    return true;
}

void GlowText::updateDrawMode()
{
    if (plan_ && plan_->opaque != canDrawOpaque())
        replan(true);
    else
        refreshComposition();
}

GridImage* GlowText::gridToCompose() const
{
    if (!plan_ || !plan_->opaque || plan_->dpr != 1 || !window() || !isVisible())
        return nullptr;
    const QSGRendererInterface* renderer = window()->rendererInterface();
    if (!renderer || renderer->graphicsApi() != QSGRendererInterface::Software)
        return nullptr;
    const QPointF origin = mapToScene(QPointF(0, 0));
    if (origin.y() != std::floor(origin.y()))
        return nullptr; // tiles off whole pixels are filtered
    const QRectF screen(0, 0, window()->width(), window()->height());
    GridImage* found = nullptr;
    for (const QPointer<GridImage>& grid : grids_) {
        if (!grid || !grid->isVisible() || grid->imageSize().isEmpty())
            continue;
        if (found)
            return nullptr; // two grids over the band
        for (const QQuickItem* item = grid; item; item = item->parentItem()) {
            if (item->opacity() < 1)
                return nullptr; // a fading grid is not a plain darkening
        }
        const QRectF area = grid->mapRectToScene(QRectF(QPointF(0, 0), QSizeF(grid->imageSize())));
        if (!area.contains(screen) || area.topLeft() != area.topLeft().toPoint()
            || !GridMask::onlyDarkens(grid->tile()))
            return nullptr;
        found = grid;
    }
    return found;
}

void GlowText::refreshComposition()
{
    GridImage* grid = gridToCompose();
    bool ready = grid && !tiles_.isEmpty();
    bool imagesGone = false;
    int top = INT_MAX, bottom = INT_MIN;
    const int originY = int(mapToScene(QPointF(0, 0)).y());
    for (auto it = tiles_.cbegin(); ready && it != tiles_.cend(); ++it) {
        if (it->image.isNull()) { // handed to a texture before the grid came
            imagesGone = true;
            ready = false;
            break;
        }
        top = std::min(top, originY + it->image.offset().y() - plan_->pad);
        bottom = std::max(bottom, originY + it->image.offset().y() - plan_->pad + it->image.height());
    }
    if (imagesGone && tilesCurrent()) {
        replan(true); // the tiles again, kept this time; the shown ones stay until then
        return;
    }
    bool changed = false;
    if (ready) {
        const QPoint gridOrigin = grid->mapToScene(QPointF(0, 0)).toPoint();
        if (!mask_ || maskOf_ != grid || maskOrigin_ != gridOrigin) {
            mask_ = std::make_shared<const GridMask>(GridMask::of(grid->tile(), gridOrigin));
            maskOf_ = grid;
            maskOrigin_ = gridOrigin;
        }
        if (composedWith_ && composedWith_ != grid)
            composedWith_->leaveOut(this, 0, 0);
        changed = composedWith_ != grid || top != bandTop_ || bottom != bandBottom_;
        composedWith_ = grid;
        bandTop_ = top;
        bandBottom_ = bottom;
        grid->leaveOut(this, top, bottom);
    } else if (composedWith_) {
        composedWith_->leaveOut(this, 0, 0);
        composedWith_ = nullptr;
        changed = true;
    }
    if (changed) {
        texturesDirty_ = true;
        emit tilesChanged();
        update();
    }
}

void GlowText::watchGrids()
{
    for (const QMetaObject::Connection& c : std::as_const(gridWatch_))
        disconnect(c);
    gridWatch_.clear();
    for (const QPointer<GridImage>& grid : std::as_const(grids_)) {
        gridWatch_.append(connect(grid, &GridImage::imageChanged, this, &GlowText::updateDrawMode));
        for (QQuickItem* item = grid; item; item = item->parentItem()) {
            gridWatch_.append(connect(item, &QQuickItem::visibleChanged, this, &GlowText::updateDrawMode));
            gridWatch_.append(connect(item, &QQuickItem::opacityChanged, this, &GlowText::updateDrawMode));
        }
    }
}

void GlowText::watchAncestors()
{
    for (const QMetaObject::Connection& c : std::as_const(ancestorWatch_))
        disconnect(c);
    ancestorWatch_.clear();
    if (!window())
        return;
    for (QQuickItem* item = parentItem(); item; item = item->parentItem()) {
        ancestorWatch_.append(connect(item, &QQuickItem::opacityChanged, this, &GlowText::updateDrawMode));
        ancestorWatch_.append(connect(item, &QQuickItem::yChanged, this, &GlowText::refreshComposition));
    }
    ancestorWatch_.append(connect(this, &QQuickItem::yChanged, this, &GlowText::refreshComposition));
}

void GlowText::replan(bool keepShown)
{
    ++generation_;
    worker_.clear();
    pending_.clear();
    beyondEnd_.clear();
    if (keepShown) {
        stale_ = tiles_.keys();
    } else {
        tiles_.clear();
        stale_.clear();
        texturesDirty_ = true;
    }
    // The same text drawn another way: what was laid out for the shown tiles still counts.
    const int laidOut = keepShown && plan_ ? plan_->longestLayout.load() : 0;
    plan_.reset();
    others_.clear();
    grids_.clear();
    if (window()) { // the glows and grids there now; the display's are all made with the window
        QList<QQuickItem*> todo{window()->contentItem()};
        bool afterThis = false; // in drawing order: each item, then its children in order
        while (!todo.isEmpty()) {
            QQuickItem* item = todo.takeLast();
            if (auto* g = qobject_cast<GlowText*>(item); g && g != this)
                others_.append(g);
            if (auto* grid = qobject_cast<GridImage*>(item); grid && afterThis)
                grids_.append(grid);
            afterThis = afterThis || item == this;
            const QList<QQuickItem*> children = item->childItems();
            for (auto it = children.crbegin(); it != children.crend(); ++it)
                todo.append(*it);
        }
    }
    watchGrids();
    if (!text_.isEmpty()) {
        auto plan = std::make_shared<GlowPlan>();
        plan->text = text_;
        plan->family = family_;
        plan->size = size_;
        plan->color = color_;
        plan->glowColor = glowColor_;
        plan->radius = glowRadius_;
        plan->opacity = glowOpacity_;
        plan->dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
        plan->pad = int(std::ceil(glowRadius_ * 3)); // the glow fades out within 3 sigma
        plan->opaque = canDrawOpaque();
        plan->backdrop = backdrop_;
        plan->longestLayout = laidOut;
        plan_ = plan;
    }
    emit tilesChanged();
    requestTiles();
    refreshComposition();
    update();
}

void GlowText::setModelX(double x)
{
    if (x == modelX_ && haveModelX_)
        return;
    haveModelX_ = true;
    modelX_ = x;
    motion_.sample(x, monotonicNs() - eventLatenessNs());
    if (motionlog::enabled()) {
        if (logName_.isEmpty())
            logName_ = objectName().toUtf8();
        motionlog::tick(logName_.constData(), x);
    }
    emit modelXChanged();
    requestTiles();
    update();
}

double GlowText::smoothedOffset()
{
    if (!haveModelX_)
        return 0;
    const double offset = motion_.shownAt(clock_ ? clock_->frameTimeNs() : monotonicNs()) - modelX_;
    if (motion_.moving()) // the next frame still has some way to go
        QMetaObject::invokeMethod(this, &QQuickItem::update, Qt::QueuedConnection);
    return offset;
}

void GlowText::requestTiles()
{
    if (!plan_ || !window() || !isVisible())
        return;
    if (plan_->opaque != canDrawOpaque()) {
        replan(true); // and asks for the tiles of the new plan
        return;
    }
    const double sceneX = mapToScene(QPointF(0, 0)).x();
    const double visibleLeft = -sceneX + plan_->pad;
    const double visibleRight = visibleLeft + window()->width();
    // The tiles on screen and the next one on either side.
    const int first = int(std::floor(visibleLeft / kTileWidth)) - 1;
    const int last = int(std::floor(visibleRight / kTileWidth)) + 1;
    bool changed = false;
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (it.key() < first || it.key() > last) {
            stale_.removeOne(it.key());
            it = tiles_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    for (int i = std::max(0, first); i <= last; ++i) {
        if ((tiles_.contains(i) && !stale_.contains(i)) || pending_.contains(i) || beyondEnd_.contains(i))
            continue;
        pending_.append(i);
        std::shared_ptr<const GlowPlan> plan = plan_;
        const quint64 generation = generation_;
        QPointer<GlowText> self(this);
        std::shared_ptr<GlowScratch> scratch = scratch_;
        worker_.start([plan, generation, i, self, scratch] {
            GlowTile tile = plan->renderTile(i, *scratch);
            if (tile.image.isNull() && i > 0) { // past the end of the text
                QMetaObject::invokeMethod(
                    self.data(), [self, generation, i] { if (self) self->tileBeyondEnd(generation, i); },
                    Qt::QueuedConnection);
                return;
            }
            QMetaObject::invokeMethod(
                self.data(), [self, generation, i, tile] { if (self) self->tileReady(generation, i, tile); },
                Qt::QueuedConnection);
        });
    }
    if (changed) {
        texturesDirty_ = true;
        emit tilesChanged();
        refreshComposition();
    }
}

void GlowText::setStripRows(int rows)
{
    stripRowsDrawn = std::max(1, rows);
}

int GlowText::tilesPaletted() const
{
    return int(std::count_if(tiles_.cbegin(), tiles_.cend(),
                             [](const GlowTile& t) { return t.image.format() == QImage::Format_Indexed8; }));
}

void GlowText::tileBeyondEnd(quint64 generation, int index)
{
    pending_.removeOne(index);
    if (generation == generation_)
        beyondEnd_.insert(index);
}

void GlowText::tileReady(quint64 generation, int index, GlowTile tile)
{
    pending_.removeOne(index);
    if (generation != generation_)
        return;
    stale_.removeOne(index);
    tiles_.insert(index, std::move(tile));
    ++rendered_;
    if (motionlog::enabled()) {
        if (logName_.isEmpty())
            logName_ = objectName().toUtf8();
        motionlog::tile(logName_.constData(), index);
    }
    texturesDirty_ = true;
    emit tilesChanged();
    refreshComposition();
    update();
}

void GlowText::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        clock_ = FrameClock::of(value.window);
        watchAncestors();
    }
    if (change == ItemOpacityHasChanged)
        updateDrawMode();
    if (change == ItemSceneChange || change == ItemVisibleHasChanged || change == ItemDevicePixelRatioHasChanged)
        replan();
}

namespace {
// The root of the drawing: a translation for the smoothed position, then
// one node per tile, keyed by the tile's index.
class TilesNode : public QSGTransformNode {
public:
    QHash<int, StripedImageNode*> tiles;
    ComposedBandNode* band = nullptr; // in place of the tiles, when the band is composed

    void removeTiles()
    {
        for (StripedImageNode* n : std::as_const(tiles)) {
            removeChildNode(n);
            delete n;
        }
        tiles.clear();
    }
    void removeBand()
    {
        if (band) {
            removeChildNode(band);
            delete band;
            band = nullptr;
        }
    }
};
} // namespace

QSGNode* GlowText::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* root = static_cast<TilesNode*>(old);
    if (!root)
        root = new TilesNode;
    const double offset = smoothedOffset();
    if (!logName_.isEmpty() && isVisible())
        motionlog::frame(logName_.constData(), mapToScene(QPointF(0, 0)).x() + offset);

    if (composedWith_ && plan_ && mask_) {
        // The band in scene pixels, each tile where the renderer would put it.
        texturesDirty_ = false;
        root->removeTiles();
        // The band node works in scene coordinates, so its rectangle stays put as the item moves.
        const QPointF origin = mapToScene(QPointF(0, 0));
        QMatrix4x4 toScene;
        toScene.translate(float(-origin.x()), float(-origin.y()));
        root->setMatrix(toScene);
        if (!root->band) {
            root->band = new ComposedBandNode(window());
            root->appendChildNode(root->band);
        }
        QList<BandTile> tiles;
        for (auto it = tiles_.cbegin(); it != tiles_.cend(); ++it) {
            const double x = origin.x() + offset + it.key() * kTileWidth - plan_->pad;
            tiles.append({it->image, QPoint(int(std::lround(x)), int(origin.y()) + it->image.offset().y() - plan_->pad),
                          nullptr, nullptr, it->escapes});
        }
        const QRect screen(0, 0, window()->width(), window()->height());
        const QRect scene = QRect(0, bandTop_, screen.width(), bandBottom_ - bandTop_) & screen;
        root->band->setBand(scene, QRectF(scene), std::move(tiles), mask_, plan_->backdrop);
        return root;
    }
    root->removeBand();
    // The tiles start on whole pixels of the window, as in the composed band:
    // between two tiles put at fractional places the renderer could leave a
    // column that neither covers, drawn by nothing and so see-through.
    const double sceneX = mapToScene(QPointF(0, 0)).x();
    QMatrix4x4 m;
    m.translate(float(std::round(sceneX + offset) - sceneX), 0);
    root->setMatrix(m);

    if (texturesDirty_ && plan_) {
        texturesDirty_ = false;
        for (auto it = root->tiles.begin(); it != root->tiles.end();) {
            if (!tiles_.contains(it.key())) {
                root->removeChildNode(it.value());
                delete it.value();
                it = root->tiles.erase(it);
            } else {
                ++it;
            }
        }
        const qreal originY = mapToScene(QPointF(0, 0)).y();
        const bool keepImages = gridToCompose() != nullptr; // to compose the band once every tile is in
        for (auto it = tiles_.begin(); it != tiles_.end(); ++it) {
            if (it->image.isNull())
                continue; // already on the screen
            // The renderer copies a full-colour image fastest.
            const QImage img = fullColour(it->image, it->escapes.get());
            StripedImageNode*& node = root->tiles[it.key()];
            const bool added = !node;
            if (added)
                node = new StripedImageNode;
            const QSizeF size = img.deviceIndependentSize();
            const double top = img.offset().y() / img.devicePixelRatio(); // the blank rows above it were cut
            node->setImage(window(), img,
                           QRectF(it.key() * kTileWidth - plan_->pad, top - plan_->pad, size.width(), size.height()),
                           originY);
            if (added)
                root->appendChildNode(node);
            if (!keepImages)
                *it = GlowTile(); // the texture holds it now
        }
    } else if (!plan_) {
        texturesDirty_ = false;
        root->removeTiles();
    }
    return root;
}

} // namespace platform
