/*
 * Keeps a short list ordered by when each id was last remembered and searches it by id; a repeat
 * must match in id, payload and state alike.
 */
#include "RecentRequests.h"

namespace lumino::mqtt {

const RecentRequests::Entry* RecentRequests::find(const QString& id) const
{
    for (const Entry& e : entries_)
        if (e.id == id)
            return &e;
    return nullptr;
}

std::optional<QByteArray> RecentRequests::repeatOf(const QString& id, const QByteArray& payload,
                                                   const QByteArray& state) const
{
    const Entry* e = find(id);
    if (!e || e->payload != payload || e->stateAfter != state)
        return std::nullopt;
    return e->answer;
}

bool RecentRequests::usedForAnother(const QString& id, const QByteArray& payload) const
{
    const Entry* e = find(id);
    return e && e->payload != payload;
}

void RecentRequests::remember(const QString& id, const QByteArray& payload, const QByteArray& stateAfter,
                              const QByteArray& answer)
{
    // Removing the old entry first keeps ids unique, as find expects, and moves a reused id to the
    // newest end. With 64 kept, a known id leaves 63, so no other is forgotten.
    entries_.removeIf([&](const Entry& e) { return e.id == id; });
    if (entries_.size() >= kRemembered)
        entries_.removeFirst();
    entries_.append({id, payload, stateAfter, answer});
}

} // namespace lumino::mqtt
