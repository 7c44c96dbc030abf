#pragma once
// Helpers of the library tests: files in the documents folder and a clock
// set to a chosen local time.

#include "support/TestPlatform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline QStringList documentNames(const TestPlatform& p)
{
    return QDir(p.documents()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// Moves the virtual clock to a local date and time.
inline void setLocalTime(TestPlatform& p, QDate date, QTime time)
{
    const double target = double(QDateTime(date, time).toSecsSinceEpoch());
    p.clock().advanceClock(platform::Seconds(target - p.clock().now()));
}
