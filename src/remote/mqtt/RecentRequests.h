#pragma once
// The answers to the last requests that carried an id, so a request the
// broker delivers twice (at least once is all QoS 1 promises) is answered
// again but applied once.
//
//   if (auto answer = recent.answerTo(id)) republish(*answer); else { apply(); recent.remember(id, answer); }

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace lumino::mqtt {

class RecentRequests {
public:
    static constexpr int kRemembered = 64;

    std::optional<QByteArray> answerTo(const QString& id) const;
    // Forgets the oldest once kRemembered are kept.
    void remember(const QString& id, const QByteArray& answer);

private:
    QList<QPair<QString, QByteArray>> entries_;
};

} // namespace lumino::mqtt
