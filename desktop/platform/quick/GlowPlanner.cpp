/*
 * Copies the look into a new plan instead of altering the old one, so whoever still holds the old
 * plan keeps the look it was made for.
 */
#include "GlowPlanner.h"

#include <cmath>

namespace platform {

void GlowPlanner::replan(double dpr, bool opaque, Layout layout)
{
    // Read before the reset, since longestLayout() gives 0 without a plan.
    const int laidOut = layout == SameLayout ? longestLayout() : 0;
    plan_.reset();
    if (look_.text.isEmpty())
        return;
    auto plan = std::make_shared<GlowPlan>();
    plan->text = look_.text;
    plan->family = look_.family;
    plan->size = look_.size;
    plan->color = look_.color;
    plan->glowColor = look_.glowColor;
    plan->radius = look_.glowRadius;
    plan->opacity = look_.glowOpacity;
    plan->dpr = dpr;
    plan->pad = int(std::ceil(look_.glowRadius * 3)); // the glow fades out within 3 sigma
    plan->opaque = opaque;
    plan->backdrop = look_.backdrop;
    plan->longestLayout = laidOut;
    plan_ = plan;
}

} // namespace platform
