#pragma once
// Helpers of the fault tests: a data folder prepared before the app starts
// and looked at after it ran, the messages saved before the fault, and the
// checks each fault test ends with (the app still answers, nothing saved
// before is lost).

#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "library/MessageLibrary.h"
#include "marquee/SignLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class DataFolder {
public:
    DataFolder() { QDir().mkpath(documents()); }

    QString path() const { return dir_.path(); }
    QString documents() const { return dir_.path() + QStringLiteral("/Documents"); }
    QString doc(const QString& name) const { return documents() + u'/' + name; }
    QString settingsPath() const { return dir_.path() + QStringLiteral("/settings.json"); }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Every entry of the documents folder: files, folders and links.
    QStringList documentEntries() const
    {
        return QDir(documents()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                           QDir::Name);
    }

private:
    QTemporaryDir dir_;
};

// Three messages of an earlier run, older than anything the tests save.
inline const QMap<QString, QByteArray>& earlierMessages()
{
    static const QMap<QString, QByteArray> messages{
        {QStringLiteral("20200101-090000.txt"), QByteArrayLiteral("Good morning")},
        {QStringLiteral("20200101-090001.txt"), QByteArrayLiteral("Gate 12 \xE2\x9C\x88\xEF\xB8\x8F")},
        {QStringLiteral("20200101-090002.txt"), QByteArrayLiteral("Welcome home")},
    };
    return messages;
}

inline void writeEarlierMessages(const DataFolder& data)
{
    for (auto it = earlierMessages().cbegin(); it != earlierMessages().cend(); ++it)
        DataFolder::write(data.doc(it.key()), it.value());
}

inline void expectEarlierMessagesIntact(const DataFolder& data)
{
    for (auto it = earlierMessages().cbegin(); it != earlierMessages().cend(); ++it)
        EXPECT_EQ(DataFolder::read(data.doc(it.key())), it.value()) << it.key().toStdString();
}

// A settings file of a later run, as the app writes it.
inline QByteArray laterRunSettings()
{
    return QByteArrayLiteral(R"({
    "AppOpenFirstTime": "1",
    "TBDisplayed": "Line one",
    "TBDisplayed2": "Line two",
    "loop11": true,
    "matrix": 1,
    "sliderColorText": 120,
    "sliderColorText2": 240,
    "textSpeed": 4,
    "textSpeed2": 2.5,
    "vib": false
}
)");
}

// The user types `text` into the field and presses Done.
inline void typeAndConfirm(lumino::ViewController* vc, const QString& text)
{
    vc->TBDisplayed->userBeginEditing();
    vc->TBDisplayed->userEditText(text);
    vc->TBDisplayed->userPressReturn();
}

// The app still answers: the previews run, and a text the user confirms is
// saved and shown as the top row of the list.
inline void expectTheAppStillSaves(MainScreenHarness& screen, const QString& text)
{
    lumino::ViewController* vc = screen.controller;
    ASSERT_NE(vc, nullptr);
    ASSERT_TRUE(vc->line(lumino::Line::One).previewTimer() && vc->line(lumino::Line::One).previewTimer()->isValid());
    const double x = vc->subScrollingLabel->center().x();
    screen.platform.clock().advanceBy(std::chrono::seconds(1));
    EXPECT_NE(vc->subScrollingLabel->center().x(), x);
    typeAndConfirm(vc, text);
    ASSERT_FALSE(vc->library().doclist().isEmpty());
    EXPECT_EQ(DataFolder::read(screen.platform.documents() + u'/' + vc->library().doclist().last()), text.toUtf8());
    EXPECT_EQ(vc->tableView->cellForRow(0)->detailTextLabel()->text(), text);
    screen.platform.clock().advanceBy(std::chrono::seconds(1));
}
