#include "MeasuredText.h"

#include "TextMeasure.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace platform {

namespace {

enum class Face { Label, ColourEmoji };
enum class TrailingSpaces { Counted, NotCounted };

// Lays `text` out alone as one unwrapped line: in the label font, or all of
// it in the colour emoji font, as the same characters are in the full line.
void layOutPiece(QTextLayout& layout, const QString& text, const QString& family, double size, Face face,
                 TrailingSpaces trailing)
{
    layout.setText(text);
    layout.setFont(makeFont(family, size));
    if (face == Face::ColourEmoji) {
        QTextCharFormat f;
        f.setFontFamilies({kColourEmojiFamily});
        layout.setFormats({{0, int(text.size()), f}});
    }
    // Spaces inside the full line count; only those at its very end do not.
    layOutUnwrapped(layout, trailing == TrailingSpaces::Counted ? QTextOption::IncludeTrailingSpaces
                                                                : QTextOption::Flags());
}

struct ClusterMetrics {
    double width = 0;
    double ascent = 0;
    double descent = 0;
};

struct ClusterKey {
    QString cluster;
    QString family;
    int pixelSize = 0;
    bool operator==(const ClusterKey&) const = default;
};

size_t qHash(const ClusterKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.cluster, k.family, k.pixelSize);
}

// Each distinct emoji cluster is laid out once per font and size.
ClusterMetrics emojiClusterMetrics(const QString& cluster, const QString& family, double size)
{
    static QMutex mutex;
    static QHash<ClusterKey, ClusterMetrics> known;
    constexpr qsizetype kMaxKnown = 20000; // every emoji at every label size fits many times over
    const ClusterKey key{cluster, family, makeFont(family, size).pixelSize()};
    {
        QMutexLocker lock(&mutex);
        const auto it = known.constFind(key);
        if (it != known.cend())
            return *it;
    }
    QTextLayout layout;
    layOutPiece(layout, cluster, family, size, Face::ColourEmoji, TrailingSpaces::Counted);
    ClusterMetrics m;
    if (layout.lineCount() > 0) {
        const QTextLine line = layout.lineAt(0);
        m = {line.naturalTextWidth(), line.ascent(), line.descent()};
    }
    QMutexLocker lock(&mutex);
    if (known.size() >= kMaxKnown)
        known.clear();
    known.insert(key, m);
    return m;
}

bool isRightToLeft(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
        return true;
    default:
        return false;
    }
}

} // namespace

MeasuredText MeasuredText::measure(const QString& text, const QString& family, double size)
{
    MeasuredText m;
    m.text_ = text;
    for (char32_t c : QStringView(text).toUcs4())
        if (isRightToLeft(c))
            m.canCut_ = false;

    if (!m.canCut_) {
        // Bidirectional text is measured as the full line it is drawn as.
        QTextLayout layout;
        layOutOneLine(layout, text, family, size);
        m.hasEmoji_ = !emojiRuns(text).isEmpty();
        if (layout.lineCount() > 0) {
            const QTextLine line = layout.lineAt(0);
            m.width_ = line.naturalTextWidth();
            m.ascent_ = line.ascent();
            m.descent_ = line.descent();
            m.pieces_.append({0, int(text.size()), 0, m.width_});
        }
        return m;
    }

    double x = 0;
    const auto takeMetrics = [&m](double ascent, double descent) {
        m.ascent_ = std::max(m.ascent_, ascent);
        m.descent_ = std::max(m.descent_, descent);
    };
    QSet<char32_t> sampled;
    const auto sample = [&](int from, int to) {
        for (char32_t c : QStringView(text).mid(from, to - from).toUcs4()) {
            if (!QChar::isSpace(c) && !sampled.contains(c)) {
                sampled.insert(c);
                m.plain_ += QString::fromUcs4(&c, 1);
            }
        }
    };

    // A stretch without emoji is laid out in chunks of a few hundred
    // characters that end after a space (Qt is quick with outline fonts),
    // each cut after every run of spaces. Finding a cut's x walks the
    // chunk, so chunks keep that from growing with the square of the text.
    constexpr int kChunk = 256;
    const auto addPlain = [&](int from, int to) {
        for (int chunk = from; chunk < to;) {
            int end = std::min(chunk + kChunk, to);
            while (end < to && !(text.at(end - 1).isSpace() && !text.at(end).isSpace()))
                ++end;
            const QString s = text.mid(chunk, end - chunk);
            QTextLayout layout;
            layOutPiece(layout, s, family, size, Face::Label,
                        end == text.size() ? TrailingSpaces::NotCounted : TrailingSpaces::Counted);
            if (layout.lineCount() > 0) {
                const QTextLine line = layout.lineAt(0);
                takeMetrics(line.ascent(), line.descent());
                sample(chunk, end);
                const double w = line.naturalTextWidth();
                int begin = 0;
                for (int i = 0; i + 1 < s.size(); ++i) {
                    if (s.at(i).isSpace() && !s.at(i + 1).isSpace()) {
                        const double a = line.cursorToX(begin);
                        const double b = line.cursorToX(i + 1);
                        m.pieces_.append({chunk + begin, i + 1 - begin, x + a, b - a});
                        begin = i + 1;
                    }
                }
                const double a = begin == 0 ? 0 : line.cursorToX(begin);
                m.pieces_.append({chunk + begin, int(s.size()) - begin, x + a, w - a});
                x += w;
            }
            chunk = end;
        }
    };

    // An emoji run is cut between its clusters, each measured once.
    const auto addEmoji = [&](int from, int length) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + from, length);
        int at = 0;
        for (int next = finder.toNextBoundary(); next > 0 && next <= length; next = finder.toNextBoundary()) {
            const QString cluster = text.mid(from + at, next - at);
            const ClusterMetrics c = emojiClusterMetrics(cluster, family, size);
            if (!m.hasEmoji_)
                m.firstEmoji_ = cluster;
            m.hasEmoji_ = true;
            takeMetrics(c.ascent, c.descent);
            m.pieces_.append({from + at, next - at, x, c.width});
            x += c.width;
            at = next;
        }
    };

    int at = 0;
    for (const auto& [start, length] : emojiRuns(text)) {
        addPlain(at, start);
        addEmoji(start, length);
        at = start + length;
    }
    addPlain(at, int(text.size()));
    m.width_ = x;
    return m;
}

std::shared_ptr<const MeasuredText> MeasuredText::of(const QString& text, const QString& family, double size)
{
    struct Entry {
        QString text;
        QString family;
        int pixelSize;
        std::shared_ptr<const MeasuredText> line;
    };
    static QMutex mutex;
    static QList<Entry> recent; // most recent first
    constexpr qsizetype kRemembered = 16; // both lines' preview, display and share texts, and some rows
    const int pixelSize = makeFont(family, size).pixelSize();
    {
        QMutexLocker lock(&mutex);
        for (qsizetype i = 0; i < recent.size(); ++i) {
            const Entry& e = recent.at(i);
            if (e.pixelSize == pixelSize && e.family == family && e.text == text) {
                recent.move(i, 0);
                return recent.first().line;
            }
        }
    }
    auto line = std::make_shared<const MeasuredText>(measure(text, family, size));
    QMutexLocker lock(&mutex);
    recent.prepend({text, family, pixelSize, line});
    if (recent.size() > kRemembered)
        recent.removeLast();
    return line;
}

MeasuredText::Span MeasuredText::spanCovering(double left, double right) const
{
    const int end = int(text_.size());
    const auto first = std::upper_bound(pieces_.cbegin(), pieces_.cend(), left,
                                        [](double v, const Piece& p) { return v < p.x + p.width; });
    if (first == pieces_.cend())
        return {end, end, width_, width_};
    auto last = std::lower_bound(first, pieces_.cend(), right, [](const Piece& p, double v) { return p.x < v; });
    if (last == first)
        ++last;
    const Piece& back = *(last - 1);
    return {first->start, back.start + back.length, first->x, back.x + back.width};
}

} // namespace platform
