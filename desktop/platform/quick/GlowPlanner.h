#pragma once
// What a glow draws (its text, font, colours and glow: its look) and the
// plan that draws it now, made again whenever the look or the way of drawing
// changes.
//
//   GlowPlanner planner;
//   if (planner.setText("Hello"))              // false when it was the text already
//       planner.replan(dpr, opaque, GlowPlanner::FreshLayout);
//   tiles.request(planner.plan(), ...);        // the worker lays it out and draws it
//
// The plan's layout is made on the worker with its first tile; width() and
// longestLayout() tell what it found.

#include "GlowTilePainter.h"

#include <QColor>
#include <QString>

#include <memory>

namespace platform {

class GlowPlanner {
public:
    struct Look {
        QString text;
        QColor color = Qt::white;
        QString family = QStringLiteral("Verdana");
        double size = 17;
        QColor glowColor = Qt::white;
        double glowRadius = 0;
        double glowOpacity = 0;
        QColor backdrop = Qt::transparent; // what lies behind the glow; transparent when unknown
    };
    const Look& look() const { return look_; }
    // Each sets a part of the look; false (and nothing set) when it has that value already.
    bool setText(const QString& text) { return change(look_.text, text); }
    bool setColor(const QColor& color) { return change(look_.color, color); }
    bool setFamily(const QString& family) { return change(look_.family, family); }
    bool setSize(double size) { return change(look_.size, size); }
    bool setGlowColor(const QColor& color) { return change(look_.glowColor, color); }
    bool setGlowRadius(double radius) { return change(look_.glowRadius, radius); }
    bool setGlowOpacity(double opacity) { return change(look_.glowOpacity, opacity); }
    bool setBackdrop(const QColor& backdrop) { return change(look_.backdrop, backdrop); }

    // Whether the new plan draws the same text as the last.
    enum Layout {
        FreshLayout, // a new text or look: laid out anew
        SameLayout,  // the same look drawn another way: what was laid out for the last plan still counts
    };
    // A new plan for the look, at `dpr` pixels per unit, drawn onto the
    // backdrop when `opaque`; none for an empty text.
    void replan(double dpr, bool opaque, Layout layout);
    // The plan now; null without text.
    const std::shared_ptr<const GlowPlan>& plan() const { return plan_; }
    // The most UTF-16 code units the plan's worker laid out at once so far.
    int longestLayout() const { return plan_ ? plan_->longestLayout.load() : 0; }
    // The laid-out width of the text; 0 until the worker laid it out.
    double width() const { return plan_ ? plan_->width : 0; }

private:
    template <typename T>
    static bool change(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }

    Look look_;
    std::shared_ptr<const GlowPlan> plan_;
};

} // namespace platform
