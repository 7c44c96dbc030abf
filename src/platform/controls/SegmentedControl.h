#pragma once
// A row of segments, numbered from 0; -1 means none is selected.

#include "Control.h"

#include <QStringList>

namespace platform {

class SegmentedControl : public Control {
    Q_OBJECT
    Q_PROPERTY(QStringList titles READ titles NOTIFY titlesChanged)
    Q_PROPERTY(int selectedSegmentIndex READ selectedSegmentIndex NOTIFY selectionChanged)
    Q_PROPERTY(QColor selectedSegmentTintColor READ selectedSegmentTintColor WRITE setSelectedSegmentTintColor NOTIFY lookChanged)
    Q_PROPERTY(bool momentary READ isMomentary WRITE setMomentary NOTIFY lookChanged)
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("SegmentedControl"); }

    QStringList titles() const { return titles_; }
    void setTitles(const QStringList& titles);
    int numberOfSegments() const { return int(titles_.size()); }

    int selectedSegmentIndex() const { return selected_; }
    // From code: no action. Out-of-range indices other than -1 are kept as
    // given, so callers can see "any other segment".
    void setSelectedSegmentIndex(int index);

    QColor selectedSegmentTintColor() const { return selectedTint_; }
    void setSelectedSegmentTintColor(const QColor& c);
    // A momentary control does not keep its selection after a tap.
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool m);

    // The user tapped segment `index`.
    Q_INVOKABLE void userSelect(int index);

signals:
    void titlesChanged();
    void selectionChanged();
    void lookChanged();

private:
    QStringList titles_;
    int selected_ = -1;
    QColor selectedTint_ = Qt::white;
    bool momentary_ = false;
};

} // namespace platform
