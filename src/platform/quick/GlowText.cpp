/*
 * Draws a line of glowing text as a row of tiles that follows a smoothed horizontal position. A
 * changed property goes through the planner to replan(), which restarts the tiles, makes a new
 * plan and requests the tiles in view; each arrival marks the textures dirty and asks for a frame.
 * refreshComposition() decides whether the label is composed together with a grid into one band or
 * drawn as separate tile nodes, and updatePaintNode() builds whichever was chosen. Both ways share
 * tiles_, whose images may have been given up to textures, and texturesDirty_, which tells the
 * next frame to rebuild its nodes.
 */
#include "GlowText.h"

#include "BandComposer.h"
#include "ComposedBandNode.h"
#include "FrameClock.h"
#include "GlowPlanner.h"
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
    // An empty range of rows withdraws this label from the grid, which would otherwise keep an
    // entry for a deleted item.
    if (composedWith_)
        composedWith_->leaveOut(this, 0, 0);
}

double GlowText::textWidth() const
{
    return tiles_.kept().isEmpty() ? 0 : planner_.width();
}

void GlowText::setText(const QString& t)
{
    // The planner answers false when the value changes nothing, so a repeated assignment costs no
    // signal and no new tiles; the other setters work the same way.
    if (!planner_.setText(t))
        return;
    emit textChanged();
    replan();
}

void GlowText::setColor(const QColor& c)
{
    if (!planner_.setColor(c))
        return;
    emit styleChanged();
    replan();
}

void GlowText::setFontFamily(const QString& f)
{
    if (!planner_.setFamily(f))
        return;
    emit styleChanged();
    replan();
}

void GlowText::setFontSize(double s)
{
    if (!planner_.setSize(s))
        return;
    emit styleChanged();
    replan();
}

void GlowText::setGlowColor(const QColor& c)
{
    if (!planner_.setGlowColor(c))
        return;
    emit styleChanged();
    replan();
}

void GlowText::setGlowRadius(double r)
{
    if (!planner_.setGlowRadius(r))
        return;
    emit styleChanged();
    replan();
}

void GlowText::setGlowOpacity(double o)
{
    if (!planner_.setGlowOpacity(o))
        return;
    emit styleChanged();
    replan();
}

void GlowText::setBackdrop(const QColor& c)
{
    if (!planner_.setBackdrop(c))
        return;
    emit styleChanged();
    replan();
}

bool GlowText::drawsOpaque() const
{
    return planner_.plan() && planner_.plan()->opaque;
}

bool GlowText::canDrawOpaque() const
{
    return mode_.canDrawOpaque(this, glowRadius(), backdrop());
}

void GlowText::updateDrawMode()
{
    // New tiles are needed only when the plan's opaque flag no longer matches what is possible
    // now; otherwise the choice of grid alone is looked at again.
    if (planner_.plan() && planner_.plan()->opaque != canDrawOpaque())
        replan(true);
    else
        refreshComposition();
}

GridImage* GlowText::gridToCompose() const
{
    return mode_.gridToCompose(this, drawsOpaque(), planner_.plan() ? planner_.plan()->dpr : 1);
}

void GlowText::refreshComposition()
{
    GridImage* grid = gridToCompose();
    bool ready = grid && !tiles_.kept().isEmpty();
    bool imagesGone = false;
    int top = INT_MAX, bottom = INT_MIN;
    // Truncated just as updatePaintNode() does for the tiles, so that band and tiles agree on
    // their rows. With originY 100, pad 20, an image offset of 5 and a height of 40, a tile covers
    // rows 85 up to but not including 125.
    const int originY = int(mapToScene(QPointF(0, 0)).y());
    for (auto it = tiles_.kept().cbegin(); ready && it != tiles_.kept().cend(); ++it) {
        if (it->image.isNull()) { // handed to a texture before the grid came
            imagesGone = true;
            ready = false;
            break;
        }
        top = std::min(top, originY + it->image.offset().y() - planner_.plan()->pad);
        bottom = std::max(bottom, originY + it->image.offset().y() - planner_.plan()->pad + it->image.height());
    }
    // replan() itself calls this method again while the emptied tiles may still be shown, so
    // tilesCurrent() has to be false by then, or the two would call each other without end.
    if (imagesGone && tilesCurrent()) {
        replan(true); // the tiles again, kept this time; the shown ones stay until then
        return;
    }
    bool changed = false;
    if (ready) {
        const QPoint gridOrigin = grid->mapToScene(QPointF(0, 0)).toPoint();
        // The mask depends on the grid's place in the scene, so it is made again when the grid or
        // its rounded origin changes and is otherwise shared from frame to frame.
        if (!mask_ || maskOf_ != grid || maskOrigin_ != gridOrigin) {
            mask_ = std::make_shared<const GridMask>(GridMask::of(grid->tile(), gridOrigin));
            maskOf_ = grid;
            maskOrigin_ = gridOrigin;
        }
        if (composedWith_ && composedWith_ != grid)
            composedWith_->leaveOut(this, 0, 0);
        // bandTop_ and bandBottom_ keep old values after a band ends, but composedWith_ is null
        // then, so joining a grid again counts as a change even at the same rows.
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
    // With keepShown the present tiles stay up until their replacements come, so the textures are
    // left alone; without it the next frame must drop their nodes.
    tiles_.restart(keepShown ? GlowTiles::Keep : GlowTiles::Drop);
    if (!keepShown)
        texturesDirty_ = true;
    // Comes before canDrawOpaque(), whose answer goes into the new plan.
    mode_.findNeighbours(this);
    // The same text drawn another way: what was laid out for the shown tiles still counts.
    planner_.replan(window() ? window()->effectiveDevicePixelRatio() : 1.0, canDrawOpaque(),
                    keepShown ? GlowPlanner::SameLayout : GlowPlanner::FreshLayout);
    emit tilesChanged();
    requestTiles();
    refreshComposition();
    update();
}

void GlowText::setModelX(double x)
{
    // The sample's time and the frame time in smoothedOffset() are compared with each other, so
    // both must count from the same clock.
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
    // This runs inside updatePaintNode(), possibly on the render thread, where update() must not
    // be called directly; the queued call reaches the item's own thread and asks for one more
    // frame, until the motion has caught up.
    if (position_.moving()) // the next frame still has some way to go
        QMetaObject::invokeMethod(this, &QQuickItem::update, Qt::QueuedConnection);
    return offset;
}

void GlowText::requestTiles()
{
    if (!planner_.plan() || !window() || !isVisible())
        return;
    // The new plan is made with the current canDrawOpaque(), so the nested call from replan()
    // passes this test and goes on to the request.
    if (planner_.plan()->opaque != canDrawOpaque()) {
        replan(true); // and asks for the tiles of the new plan
        return;
    }
    const double sceneX = mapToScene(QPointF(0, 0)).x();
    // Tile coordinates start pad to the left of the item. With the item at scene x -300 and a pad
    // of 20, a window 800 wide shows 320 to 1120.
    const double visibleLeft = -sceneX + planner_.plan()->pad;
    if (tiles_.request(planner_.plan(), visibleLeft, visibleLeft + window()->width())) {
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
    // Set before refreshComposition(), which reports no change when a tile arrives for a band
    // whose grid and rows stay the same; the update() below still brings it to the screen.
    texturesDirty_ = true;
    emit tilesChanged();
    refreshComposition();
    update();
}

void GlowText::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // Clock and watched ancestors belong to the new scene and are set before the replan()
        // below makes use of it.
        clock_ = FrameClock::of(value.window);
        mode_.watchAncestors(this);
    }
    if (change == ItemOpacityHasChanged)
        updateDrawMode();
    // A hidden label requests no tiles, so becoming visible has to start them; a new scene or
    // pixel ratio makes the old ones unfit.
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

    if (composedWith_ && planner_.plan() && mask_) {
        // The band in scene pixels, each tile where the renderer would put it.
        texturesDirty_ = false;
        // The tile nodes are deleted, not hidden; when the band ends, refreshComposition() sets
        // texturesDirty_ and they are built anew.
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
            // The smoothed place is rounded once per tile: origin 10.4, offset -3.1 and pad 20 put
            // tile 0 at -12.7, so at pixel -13.
            const double x = origin.x() + offset + it.key() * kTileWidth - planner_.plan()->pad;
            tiles.append({it->image, QPoint(int(std::lround(x)), int(origin.y()) + it->image.offset().y() - planner_.plan()->pad),
                          nullptr, nullptr, it->escapes});
        }
        const QRect screen(0, 0, window()->width(), window()->height());
        // Cut to the window: a band from row -10 to 30 becomes 30 rows starting at 0.
        const QRect scene = QRect(0, bandTop_, screen.width(), bandBottom_ - bandTop_) & screen;
        root->band->setBand(scene, QRectF(scene), std::move(tiles), mask_, planner_.plan()->backdrop);
        return root;
    }
    root->removeBand();
    // The tiles start on whole pixels of the window, as in the composed band:
    // between two tiles put at fractional places the renderer could leave a
    // column that neither covers, drawn by nothing and so see-through.
    const double sceneX = mapToScene(QPointF(0, 0)).x();
    QMatrix4x4 m;
    // The item's own place is subtracted because its transform is applied as well: scene x 10.4
    // and offset -3.1 give round(7.3) - 10.4 = -3.4, which lands the tiles at 7.
    m.translate(float(std::round(sceneX + offset) - sceneX), 0);
    root->setMatrix(m);

    if (texturesDirty_ && planner_.plan()) {
        texturesDirty_ = false;
        // Nodes whose tile is no longer kept go first; a key with an emptied image still counts as
        // kept, so its node and texture stay.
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
            // In item units: 10 rows cut at a pixel ratio of 2 make 5, so with a pad of 20 the
            // tile's rectangle starts at -15.
            const double top = img.offset().y() / img.devicePixelRatio(); // the blank rows above it were cut
            node->setImage(window(), img,
                           QRectF(it.key() * kTileWidth - planner_.plan()->pad, top - planner_.plan()->pad, size.width(), size.height()),
                           originY);
            if (added)
                root->appendChildNode(node);
            // Only the image is let go; the key stays in kept(), which stops the node from being
            // removed. Should a grid come later, refreshComposition() finds the null image and has
            // the tile made again.
            if (!keepImages)
                *it = GlowTile(); // the texture holds it now
        }
    } else if (!planner_.plan()) {
        texturesDirty_ = false;
        root->removeTiles();
    }
    return root;
}

} // namespace platform
