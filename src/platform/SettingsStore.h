#pragma once
// The per-user key-value store (the user defaults).
//
// Values keep their form: numbers, booleans and strings. An absent key reads
// as nothing, 0 or NO. Values live in memory until `synchronize`, which
// writes the whole store to its file atomically (a crash leaves either the
// old file or the new one, never a torn one).
//
//   SettingsStore store(dataDir + "/settings.json", log);
//   store.setFloat("textSpeed", 2.0f);
//   store.synchronize();
//   float s = store.floatForKey("textSpeed");
//
// A file that cannot be parsed is moved aside under a new name, the log says
// so, and the store starts empty, as on a first run. So is a file far larger
// than any the store writes (kMaximumFileSize): its reading is bounded, so a
// huge file costs neither time nor memory. A text longer than
// kMaximumTextLength reads as absent, like a value of the wrong type, and
// is not written out.

#include <QHash>
#include <QString>
#include <QVariant>

namespace platform {

class Log;

class SettingsStore {
public:
    // The longest text a setting holds, in UTF-16 code units: the longest
    // text a line of the sign takes.
    static constexpr qsizetype kMaximumTextLength = 4000;
    // A settings file holds a few dozen keys; with every text at its longest
    // it stays under 100 KB.
    static constexpr qint64 kMaximumFileSize = 1024 * 1024;

    SettingsStore(QString filePath, Log& log);

    // The stored object, or an invalid QVariant when the key is absent.
    QVariant objectForKey(const QString& key) const;
    bool hasObjectForKey(const QString& key) const { return values_.contains(key); }

    // Conversions as number objects do them: a number converts, a boolean is
    // 0 or 1, a string is read as its leading number, anything else is 0.
    qint64 integerForKey(const QString& key) const;
    int intForKey(const QString& key) const { return int(integerForKey(key)); }
    bool boolForKey(const QString& key) const;
    float floatForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    // The stored string, or an empty string when absent or not a string.
    QString stringForKey(const QString& key) const;

    void setObject(const QString& key, const QVariant& value);
    void setFloat(const QString& key, float value);
    void setInteger(const QString& key, qint64 value);
    void setBool(const QString& key, bool value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void removeObjectForKey(const QString& key);

    // Writes the store to its file at once; false when the write failed
    // (the previous file is then left as it was).
    bool synchronize();

    QString filePath() const { return path_; }

    struct SkippedKey {
        QString key;
        QString reason; // e.g. "of an unsupported type"
    };
    // Reads the content of a settings file into `values`; false (with the
    // reason in `error`) when it is not a settings file, or is larger than
    // kMaximumFileSize. Keys of a form the store does not keep, and texts
    // longer than kMaximumTextLength, are skipped and named in `skipped`.
    static bool parse(const QByteArray& bytes, QHash<QString, QVariant>* values, QString* error,
                      QList<SkippedKey>* skipped = nullptr);
    int synchronizeCount() const { return synchronizeCount_; }

private:
    void load();
    void keepAside(const QString& reason);

    QString path_;
    Log& log_;
    QHash<QString, QVariant> values_;
    int synchronizeCount_ = 0;
};

// Reads a number the way a text object's numeric value does: leading
// whitespace, an optional sign, digits with an optional fraction and
// exponent; anything unreadable is 0.
double leadingNumber(const QString& text);

} // namespace platform
