/*
 * Joins the parts of a glow into one item. A changed look makes a new plan, a tick moves the model
 * position and asks for the tiles now in view, and an arriving tile refreshes the band. Changed
 * tiles or band rows set texturesDirty_, which tells the next updatePaintNode() to bring the nodes
 * up to date. That method then draws either the band composed with the grid or the separate tiles.
 */
#include "GlowText.h"

#include "FrameClock.h"
#include "GlowNode.h"
#include "GridImage.h"
#include "platform/desktop/MotionLog.h"

#include <QQuickWindow>

#include <cmath>

namespace platform {

GlowText::GlowText(QQuickItem* parent) : QQuickItem(parent), band_(this)
{
    // Without this flag Qt Quick does not call updatePaintNode().
    setFlag(ItemHasContents);
    connect(&mode_, &OpaqueMode::mayChange, this, &GlowText::updateDrawMode);
    connect(&mode_, &OpaqueMode::moved, this, &GlowText::refreshComposition);
    connect(&tiles_, &GlowTiles::arrived, this, &GlowText::tileArrived);
}

GlowText::~GlowText() = default;

double GlowText::textWidth() const
{
    return tiles_.kept().isEmpty() ? 0 : planner_.width();
}

void GlowText::setText(const QString& t)
{
    // An equal value stops here, because replan() would drop the shown tiles and have them all
    // drawn again.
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
    // A new plan is needed just when the tiles' opacity mode differs; otherwise the tiles stand
    // and only the band may have to change.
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
    BandRows rows;
    if (grid && !tiles_.kept().isEmpty())
        rows = bandRows(tiles_.kept(), int(mapToScene(QPointF(0, 0)).y()), planner_.plan()->pad);
    else
        grid = nullptr; // nothing to compose yet
    // Pictures already handed to textures cannot be composed, so the tiles are drawn again. While
    // tiles are still outstanding this waits, or each arrival could start another redraw; until
    // then the band goes without a grid.
    if (rows.imagesGone && tilesCurrent()) {
        replan(true); // the tiles again, kept this time; the shown ones stay until then
        return;
    }
    if (band_.composeWith(rows.imagesGone ? nullptr : grid, rows.top, rows.bottom)) {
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
    // Done before canDrawOpaque() is asked below, as the answer depends on the glows around.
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
    // The position is stamped with the time the tick was due: one due at 100 ms but handled at 103
    // ms counts as 100 ms, so a late tick does not bend the motion.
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
    // Queued because this runs while the scene graph is being updated, possibly on the render
    // thread, whereas update() belongs to the GUI thread.
    if (position_.moving()) // the next frame still has some way to go
        QMetaObject::invokeMethod(this, &QQuickItem::update, Qt::QueuedConnection);
    return offset;
}

void GlowText::requestTiles()
{
    if (!planner_.plan() || !window() || !isVisible())
        return;
    if (planner_.plan()->opaque != canDrawOpaque()) {
        replan(true); // and asks for the tiles of the new plan
        return;
    }
    const double sceneX = mapToScene(QPointF(0, 0)).x();
    // The range is measured from the left edge of the first tile, which lies pad before the item.
    // With the item at scene x -500, pad 66 and a window 1920 wide, it runs from 566 to 2486.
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
    texturesDirty_ = true;
    emit tilesChanged();
    refreshComposition();
    update();
}

void GlowText::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // Leaving a window gives a null window here and so a null clock; smoothedOffset() then takes
    // the current time.
    if (change == ItemSceneChange) {
        clock_ = FrameClock::of(value.window);
        mode_.watchAncestors(this);
    }
    if (change == ItemOpacityHasChanged)
        updateDrawMode();
    // For a hidden item this drops the tiles, and requestTiles() asks for none until it is shown
    // again.
    if (change == ItemSceneChange || change == ItemVisibleHasChanged || change == ItemDevicePixelRatioHasChanged)
        replan();
}

QSGNode* GlowText::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* root = static_cast<GlowNode*>(old);
    if (!root)
        root = new GlowNode;
    const double offset = smoothedOffset();
    // logName_ is filled only while the motion log is on, so an empty name also means there is
    // nothing to log.
    if (!logName_.isEmpty() && isVisible())
        motionlog::frame(logName_.constData(), mapToScene(QPointF(0, 0)).x() + offset);
    const std::shared_ptr<const GlowPlan>& plan = planner_.plan();

    // The band reads the kept pictures directly and needs no tile textures. When
    // refreshComposition() ends the band it sets texturesDirty_ again, so the tile nodes are then
    // rebuilt.
    if (band_.grid() && plan && band_.mask()) {
        // The band in scene pixels, each tile where the renderer would put it.
        texturesDirty_ = false;
        root->showBand(window(), mapToScene(QPointF(0, 0)), offset, tiles_.kept(), plan->pad, band_,
                       plan->backdrop);
        return root;
    }
    // The tiles start on whole pixels of the window, as in the composed band:
    // between two tiles put at fractional places the renderer could leave a
    // column that neither covers, drawn by nothing and so see-through.
    const double sceneX = mapToScene(QPointF(0, 0)).x();
    // With sceneX 100.3 and offset 0.4 the text belongs at 100.7; the shift becomes 0.7, which
    // puts it at 101.
    root->showTiles(std::round(sceneX + offset) - sceneX);

    if (texturesDirty_ && plan) {
        texturesDirty_ = false;
        const bool keepImages = gridToCompose() != nullptr; // to compose the band once every tile is in
        root->updateTiles(window(), tiles_.kept(), plan->pad, mapToScene(QPointF(0, 0)).y(), keepImages);
    } else if (!plan) {
        // No plan means an empty text, so the nodes of the last text must go.
        texturesDirty_ = false;
        root->removeTiles();
    }
    return root;
}

} // namespace platform
