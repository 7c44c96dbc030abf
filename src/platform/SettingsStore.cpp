/*
 * Keeps settings in an in-memory hash that the constructor fills from a JSON file and synchronize
 * writes back whole. Loading passes through readRegularFile and then parse; content that is
 * rejected is renamed aside by keepAside, leaving the hash empty. The numeric getters share
 * numberOf and leadingNumber, so a value stored in one form can be read in another, and the
 * setters touch only memory. The size and text limits apply to both reading and writing, so what
 * synchronize writes stays within what load accepts.
 */
#include "SettingsStore.h"

#include "FileManager.h"
#include "Log.h"
#include "RegularFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {

// Loaded files supply only bool, double and QString, but setObject accepts any QVariant, hence the
// other number types. An absent key arrives as an invalid QVariant and falls to the default, 0.
double numberOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString:
        return leadingNumber(v.toString());
    default:
        return 0.0;
    }
}

} // namespace

double leadingNumber(const QString& text)
{
    const QByteArray bytes = text.trimmed().toUtf8();
    if (bytes.isEmpty())
        return 0.0;
    char* end = nullptr;
    // strtod stops at the first character that does not fit, so "12abc" gives 12. When nothing
    // fits, as in "abc", end stays at the start; "1e999" overflows to infinity. Both give 0.
    const double value = std::strtod(bytes.constData(), &end);
    if (end == bytes.constData() || !std::isfinite(value))
        return 0.0;
    return value;
}

SettingsStore::SettingsStore(QString filePath, Log& log)
    : path_(std::move(filePath)), log_(log)
{
    load();
}

void SettingsStore::load()
{
    // A pipe or a device would never end, a folder cannot be read, and a
    // huge file is read only far enough to tell that it is too large.
    const RegularFileRead in = readRegularFile(path_, kMaximumFileSize);
    // A missing file is the normal first run and is not logged. An unreadable one is logged but
    // stays in place, whereas one of the wrong kind goes to keepAside.
    switch (in.status) {
    case RegularFileRead::Status::Missing:
        return;
    case RegularFileRead::Status::NotRegular:
        keepAside(QStringLiteral("not a regular file"));
        return;
    case RegularFileRead::Status::Failed:
        log_.write(lcSettings(), QStringLiteral("settings: cannot read %1 (%2); starting with empty settings")
                                     .arg(path_, in.error));
        return;
    case RegularFileRead::Status::Read:
        break;
    }
    if (in.larger) {
        keepAside(QStringLiteral("larger than %1 bytes, far more than any settings file").arg(kMaximumFileSize));
        return;
    }
    const QByteArray& bytes = in.bytes;
    QString error;
    QList<SkippedKey> skipped;
    if (!parse(bytes, &values_, &error, &skipped)) {
        values_.clear();
        keepAside(error);
        return;
    }
    for (const SkippedKey& s : std::as_const(skipped))
        log_.write(lcSettings(), QStringLiteral("settings: ignoring key %1 %2").arg(s.key, s.reason));
}

void SettingsStore::keepAside(const QString& reason)
{
    const QString aside = path_ + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::rename refuses to replace an existing file, and the name is only precise to the
    // second, so a file kept earlier in that same second is removed first.
    QFile::remove(aside);
    const bool moved = QFile::rename(path_, aside);
    log_.write(lcSettings(), QStringLiteral("settings: %1 is not a settings file (%2); %3; starting as on a first run")
                   .arg(path_, reason,
                        moved ? QStringLiteral("kept it as %1").arg(aside) : QStringLiteral("could not move it aside")));
}

namespace {

QString tooLong(qsizetype length)
{
    return QStringLiteral("a text of %1 characters, longer than the %2 a setting holds")
        .arg(length)
        .arg(SettingsStore::kMaximumTextLength);
}

} // namespace

// Nothing reaches values until the size, syntax and top-level object checks have passed, so a
// false return leaves it untouched. After that a bad key costs only itself: the result is true
// even if every key was skipped. error and skipped may be null, values may not.
bool SettingsStore::parse(const QByteArray& bytes, QHash<QString, QVariant>* values, QString* error,
                          QList<SkippedKey>* skipped)
{
    if (bytes.size() > kMaximumFileSize) {
        if (error)
            *error = QStringLiteral("larger than %1 bytes, far more than any settings file").arg(kMaximumFileSize);
        return false;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                  : QStringLiteral("not an object");
        return false;
    }
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue v = it.value();
        switch (v.type()) {
        case QJsonValue::Bool:
            values->insert(it.key(), v.toBool());
            break;
        case QJsonValue::Double:
            // Every JSON number is kept as a double, the form setInteger and setFloat also store,
            // so such values have the same type before and after a restart.
            values->insert(it.key(), v.toDouble());
            break;
        case QJsonValue::String: {
            QString text = v.toString();
            // Longer than any line: read as absent, as a wrong type is.
            if (text.size() > kMaximumTextLength) {
                if (skipped)
                    skipped->append({it.key(), QStringLiteral("(%1)").arg(tooLong(text.size()))});
                break;
            }
            values->insert(it.key(), std::move(text));
            break;
        }
        default:
            // Arrays, objects and null are no form the app stores; they read
            // as "nothing" rather than failing the whole file.
            if (skipped)
                skipped->append({it.key(), QStringLiteral("of an unsupported type")});
            break;
        }
    }
    return true;
}

QVariant SettingsStore::objectForKey(const QString& key) const
{
    return values_.value(key);
}

qint64 SettingsStore::integerForKey(const QString& key) const
{
    const double d = numberOf(values_.value(key));
    if (!std::isfinite(d))
        return 0;
    // Converting a double outside the qint64 range is undefined, so values near the ends saturate.
    // 9.2e18 lies just inside 2^63, about 9.223e18, so 9.21e18 already gives the maximum. Between
    // the bounds the fraction is dropped: 2.9 gives 2 and -2.9 gives -2.
    if (d >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

bool SettingsStore::boolForKey(const QString& key) const
{
    const QVariant v = values_.value(key);
    if (v.typeId() == QMetaType::QString) {
        // A text reads YES when it starts with Y, y, T, t or a non-zero digit.
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return false;
        const QChar c = s.at(0);
        if (c == u'Y' || c == u'y' || c == u'T' || c == u't')
            return true;
        // Text such as "no" has no leading number and reads as 0, hence false, while "07" gives 7
        // and true.
        return leadingNumber(s) != 0.0;
    }
    return numberOf(v) != 0.0;
}

float SettingsStore::floatForKey(const QString& key) const
{
    return float(numberOf(values_.value(key)));
}

double SettingsStore::doubleForKey(const QString& key) const
{
    return numberOf(values_.value(key));
}

QString SettingsStore::stringForKey(const QString& key) const
{
    const QVariant v = values_.value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

void SettingsStore::setObject(const QString& key, const QVariant& value)
{
    // An invalid QVariant means absence, so storing one deletes the key and hasObjectForKey then
    // returns false.
    if (!value.isValid()) {
        values_.remove(key);
        return;
    }
    values_.insert(key, value);
}

void SettingsStore::setFloat(const QString& key, float value)
{
    values_.insert(key, double(value));
}

void SettingsStore::setInteger(const QString& key, qint64 value)
{
    // A double holds whole numbers exactly up to 2^53, so 9007199254740993 is stored as
    // 9007199254740992.
    values_.insert(key, double(value));
}

void SettingsStore::setBool(const QString& key, bool value)
{
    values_.insert(key, value);
}

void SettingsStore::setDouble(const QString& key, double value)
{
    values_.insert(key, value);
}

void SettingsStore::setString(const QString& key, const QString& value)
{
    values_.insert(key, value);
}

void SettingsStore::removeObjectForKey(const QString& key)
{
    values_.remove(key);
}

bool SettingsStore::synchronize()
{
    // Counts attempts, including those that fail below.
    ++synchronizeCount_;
    QJsonObject object;
    for (auto it = values_.cbegin(); it != values_.cend(); ++it) {
        const QVariant& v = it.value();
        switch (v.typeId()) {
        case QMetaType::Bool:
            object.insert(it.key(), v.toBool());
            break;
        case QMetaType::QString: {
            // Kept for this run, but never written: the next start would not read it.
            const QString text = v.toString();
            // The file is rewritten whole, so a skipped key also loses the value an earlier file
            // held for it.
            if (text.size() > kMaximumTextLength) {
                log_.write(lcSettings(), QStringLiteral("settings: not writing key %1 (%2)").arg(it.key(), tooLong(text.size())));
                break;
            }
            object.insert(it.key(), text);
            break;
        }
        default: {
            const double d = v.toDouble();
            // JSON has no infinity or NaN, so 0 is written in their place.
            object.insert(it.key(), std::isfinite(d) ? QJsonValue(d) : QJsonValue(0.0));
            break;
        }
        }
    }
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // load would move a file above this size aside at the next start; refusing here leaves the
    // previous file in place.
    if (bytes.size() > kMaximumFileSize) {
        log_.write(lcSettings(), QStringLiteral("settings: not writing %1: %2 bytes are more than a settings file may hold")
                       .arg(path_)
                       .arg(bytes.size()));
        return false;
    }
    QString error;
    if (!writeFileAtomically(path_, bytes, &error)) {
        log_.write(lcSettings(), QStringLiteral("settings: cannot write %1: %2").arg(path_, error));
        return false;
    }
    return true;
}

} // namespace platform
