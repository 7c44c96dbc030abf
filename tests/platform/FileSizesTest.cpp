// The sizes of a folder's files, looked up in one call: the same answer as
// each file's own stamp, in the names' order, for every kind of entry and
// for a folder long enough to be looked up by several threads.

#include "platform/FileManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(FileSizes, EachKindOfEntryHasTheSizeItsStampGives)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    write(d + "/message.txt", "Hello");
    write(d + "/empty.txt", "");
    QDir().mkpath(d + "/folder.txt");
    ASSERT_TRUE(QFile::link(d + "/message.txt", d + "/link.txt"));
    ASSERT_TRUE(QFile::link(d + "/gone.txt", d + "/dangling.txt"));
    ASSERT_TRUE(QFile::link(d + "/folder.txt", d + "/folderlink.txt"));
    platform::FileManager files(d);

    const struct {
        const char* name;
        std::optional<qint64> size;
    } cases[] = {
        {"message.txt", 5},         {"empty.txt", 0},         {"missing.txt", std::nullopt},
        {"folder.txt", std::nullopt}, {"link.txt", 5},        {"dangling.txt", std::nullopt},
        {"folderlink.txt", std::nullopt},
    };
    QStringList names;
    for (const auto& c : cases)
        names.append(QString::fromLatin1(c.name));
    const QList<std::optional<qint64>> sizes = files.sizesOf(d, names);
    ASSERT_EQ(sizes.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(sizes[i], cases[i].size);
        const std::optional<platform::FileStamp> stamp = files.stampOf(d + u'/' + names[i]);
        EXPECT_EQ(sizes[i], stamp ? std::optional<qint64>(stamp->size) : std::nullopt);
    }
}

// Thousands of names, some of them missing or folders, each with a size of
// its own: every answer lands at its own name.
TEST(FileSizes, ALongListKeepsEachSizeAtItsName)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    QStringList names;
    QList<std::optional<qint64>> expected;
    for (int i = 0; i < 9000; ++i) {
        const QString name = QStringLiteral("%1.txt").arg(i, 5, 10, QChar(u'0'));
        names.append(name);
        if (i % 7 == 3) {
            expected.append(std::nullopt); // never written
        } else if (i % 11 == 5) {
            QDir().mkpath(d + u'/' + name);
            expected.append(std::nullopt);
        } else {
            write(d + u'/' + name, QByteArray(i % 97, 'x'));
            expected.append(i % 97);
        }
    }
    platform::FileManager files(d);
    EXPECT_EQ(files.sizesOf(d, names), expected);
}

TEST(FileSizes, AFolderThatCannotBeOpenedGivesNoSizes)
{
    QTemporaryDir dir;
    platform::FileManager files(dir.path());
    const QList<std::optional<qint64>> sizes =
        files.sizesOf(dir.path() + QStringLiteral("/nowhere"), {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    EXPECT_EQ(sizes, (QList<std::optional<qint64>>{std::nullopt, std::nullopt}));
}
