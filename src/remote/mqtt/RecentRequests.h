#pragma once
// The last requests that carried an id, with what each asked for, the
// answer it got and the state it left the sign in, so that a request the
// broker delivers twice (at least once is all QoS 1 promises) is answered
// again but applied once, while an id used again for a new request (an
// automation with a fixed id, run again) is applied as new.
//
//   if (auto answer = recent.repeatOf(id, payload, stateNow)) republish(*answer);
//   else { apply(); recent.remember(id, payload, stateAfter, answer); }

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace lumino::mqtt {

class RecentRequests {
public:
    static constexpr int kRemembered = 64;

    // The earlier answer when `payload` is a second delivery of the request
    // remembered under `id`: the same bytes, while the sign still shows what
    // that request left (`state`). Nothing otherwise: a new request, or the
    // same one sent again once the sign has changed.
    std::optional<QByteArray> repeatOf(const QString& id, const QByteArray& payload, const QByteArray& state) const;
    // Whether `id` is remembered for a request other than `payload`.
    bool usedForAnother(const QString& id, const QByteArray& payload) const;
    // Replaces what was remembered under `id`; forgets the oldest once
    // kRemembered are kept.
    void remember(const QString& id, const QByteArray& payload, const QByteArray& stateAfter, const QByteArray& answer);

private:
    struct Entry {
        QString id;
        QByteArray payload;
        QByteArray stateAfter;
        QByteArray answer;
    };
    const Entry* find(const QString& id) const;
    QList<Entry> entries_;
};

} // namespace lumino::mqtt
