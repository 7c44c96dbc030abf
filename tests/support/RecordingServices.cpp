/*
 * Searches the recorded log lines, and keeps each alert and sheet shown along with a copy of its
 * text.
 */
#include "RecordingServices.h"

bool RecordingLog::contains(const QString& fragment) const
{
    for (const QString& l : lines)
        if (l.contains(fragment))
            return true;
    return false;
}

// An entry whose object is already gone reads null, and one with a parent is left to that parent,
// so nothing is deleted twice.
RecordingAlertPresenter::~RecordingAlertPresenter()
{
    for (auto& a : alerts)
        if (a && !a->parent())
            delete a.data();
    for (auto& s : sheets)
        if (s && !s->parent())
            delete s.data();
}

void RecordingAlertPresenter::show(platform::AlertView* alert)
{
    alerts.append(alert);
    shown.append({alert->hasTitle(), alert->title(), alert->message(), alert->buttonTitles()});
}

void RecordingAlertPresenter::show(platform::ActionSheet* sheet)
{
    sheets.append(sheet);
    shown.append({true, sheet->title(), QString(), sheet->buttonTitles()});
}
