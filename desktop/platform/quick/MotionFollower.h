#pragma once
// Smooth motion for an item the model moves once per tick: `offset` is how
// far from its model x the item is drawn in the current frame (see
// MotionSmoother), updated just before each frame is drawn, for the frame's
// time (see FrameClock).
//
//   Text {
//       transform: Translate { x: follower.offset }
//       MotionFollower { id: follower; modelX: model.x; active: model.style === "preview" }
//   }

#include "MotionSmoother.h"

#include <QQuickItem>

namespace platform {

class MotionFollower : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double modelX READ modelX WRITE setModelX NOTIFY modelXChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
public:
    explicit MotionFollower(QQuickItem* parent = nullptr);

    double modelX() const { return modelX_; }
    void setModelX(double x);
    bool active() const { return active_; }
    void setActive(bool active);
    double offset() const { return offset_; }

    // One frame at time `nowNs` (called before each frame; public for tests).
    void frame(qint64 nowNs);

signals:
    void modelXChanged();
    void activeChanged();
    void offsetChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void setOffset(double offset);

    double modelX_ = 0;
    bool haveModelX_ = false;
    bool active_ = false;
    double offset_ = 0;
    MotionSmoother motion_;
    QMetaObject::Connection frames_;
};

} // namespace platform
