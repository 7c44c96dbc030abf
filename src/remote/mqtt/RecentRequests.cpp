/*
 * Keeps the answers in a list with the oldest first, so dropping the front entry makes room and a
 * lookup scans at most 64 entries.
 */
#include "RecentRequests.h"

namespace lumino::mqtt {

std::optional<QByteArray> RecentRequests::answerTo(const QString& id) const
{
    for (const auto& [known, answer] : entries_)
        if (known == id)
            return answer;
    return std::nullopt;
}

void RecentRequests::remember(const QString& id, const QByteArray& answer)
{
    if (entries_.size() >= kRemembered)
        entries_.removeFirst();
    entries_.append({id, answer});
}

} // namespace lumino::mqtt
