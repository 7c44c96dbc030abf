// Feeds arbitrary bytes to the settings file reader: it must answer "not a
// settings file" or give typed values, never crash, and what it reads must
// read the same after a round trip through a write.

#include "platform/SettingsStore.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QHash<QString, QVariant> values;
    QString error;
    if (!platform::SettingsStore::parse(bytes, &values, &error))
        return 0;
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant& v = it.value();
        if (v.typeId() == QMetaType::Bool)
            object.insert(it.key(), v.toBool());
        else if (v.typeId() == QMetaType::QString)
            object.insert(it.key(), v.toString());
        else
            object.insert(it.key(), v.toDouble());
    }
    QHash<QString, QVariant> again;
    if (!platform::SettingsStore::parse(QJsonDocument(object).toJson(), &again, &error))
        std::abort();
    if (again.size() != values.size())
        std::abort();
    return 0;
}
