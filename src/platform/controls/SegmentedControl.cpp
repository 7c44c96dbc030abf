/*
 * Code changes the selection through setSelectedSegmentIndex, which signals but sends no action. A
 * tap goes through userSelect, which reuses that setter and then sends the action. The number of
 * titles limits which indices a tap may use.
 */
#include "SegmentedControl.h"

namespace platform {

void SegmentedControl::setTitles(const QStringList& titles)
{
    if (titles == titles_)
        return;
    titles_ = titles;
    emit titlesChanged();
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    if (index == selected_)
        return;
    selected_ = index;
    emit selectionChanged();
}

void SegmentedControl::setSelectedSegmentTintColor(const QColor& c)
{
    if (c == selectedTint_)
        return;
    selectedTint_ = c;
    emit lookChanged();
}

void SegmentedControl::setMomentary(bool m)
{
    if (m == momentary_)
        return;
    momentary_ = m;
    emit lookChanged();
}

void SegmentedControl::userSelect(int index)
{
    if (!isEnabled() || !isVisibleToUser() || index < 0 || index >= numberOfSegments())
        return;
    // The action reads the selection, so it is set first even when momentary.
    const int before = selected_;
    setSelectedSegmentIndex(index);
    // Tapping the segment already selected sends nothing, unless the control is momentary. There a
    // tap on 2 gives 2, the action, then -1.
    if (momentary_ || before != index)
        sendAction();
    if (momentary_)
        setSelectedSegmentIndex(-1);
}

} // namespace platform
