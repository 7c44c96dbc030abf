#include "GlowText.h"

#include "BandComposer.h"
#include "ComposedBandNode.h"
#include "FrameClock.h"
#include "GlowTilePainter.h"
#include "GlowTiles.h"
#include "GridImage.h"
#include "OpaqueMode.h"
#include "StripedImageNode.h"
#include "platform/desktop/MotionLog.h"

#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGTransformNode>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

namespace platform {

GlowText::GlowText(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(&mode_, &OpaqueMode::mayChange, this, &GlowText::updateDrawMode);
    connect(&mode_, &OpaqueMode::moved, this, &GlowText::refreshComposition);
    connect(&tiles_, &GlowTiles::arrived, this, &GlowText::tileArrived);
}

GlowText::~GlowText()
{
    if (composedWith_)
        composedWith_->leaveOut(this, 0, 0);
}

int GlowText::longestLayout() const
{
    return plan_ ? plan_->longestLayout.load() : 0;
}

double GlowText::textWidth() const
{
    return plan_ && !tiles_.kept().isEmpty() ? plan_->width : 0;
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
    return mode_.canDrawOpaque(this, glowRadius_, backdrop_);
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
    return mode_.gridToCompose(this, drawsOpaque(), plan_ ? plan_->dpr : 1);
}

void GlowText::refreshComposition()
{
    GridImage* grid = gridToCompose();
    bool ready = grid && !tiles_.kept().isEmpty();
    bool imagesGone = false;
    int top = INT_MAX, bottom = INT_MIN;
    const int originY = int(mapToScene(QPointF(0, 0)).y());
    for (auto it = tiles_.kept().cbegin(); ready && it != tiles_.kept().cend(); ++it) {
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

void GlowText::replan(bool keepShown)
{
    tiles_.restart(keepShown ? GlowTiles::Keep : GlowTiles::Drop);
    if (!keepShown)
        texturesDirty_ = true;
    // The same text drawn another way: what was laid out for the shown tiles still counts.
    const int laidOut = keepShown && plan_ ? plan_->longestLayout.load() : 0;
    plan_.reset();
    mode_.findNeighbours(this);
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
    if (!position_.setModelX(x, monotonicNs() - eventLatenessNs()))
        return;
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
    const double offset = position_.offsetAt(clock_ ? clock_->frameTimeNs() : monotonicNs());
    if (position_.moving()) // the next frame still has some way to go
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
    if (tiles_.request(plan_, visibleLeft, visibleLeft + window()->width())) {
        texturesDirty_ = true;
        emit tilesChanged();
        refreshComposition();
    }
}

void GlowText::setStripRows(int rows)
{
    setGlowStripRows(rows);
}

void GlowText::tileArrived(int index)
{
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
        mode_.watchAncestors(this);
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
        for (auto it = tiles_.kept().cbegin(); it != tiles_.kept().cend(); ++it) {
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
            if (!tiles_.kept().contains(it.key())) {
                root->removeChildNode(it.value());
                delete it.value();
                it = root->tiles.erase(it);
            } else {
                ++it;
            }
        }
        const qreal originY = mapToScene(QPointF(0, 0)).y();
        const bool keepImages = gridToCompose() != nullptr; // to compose the band once every tile is in
        for (auto it = tiles_.kept().begin(); it != tiles_.kept().end(); ++it) {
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
