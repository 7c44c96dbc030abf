// Other users on the machine: what the app creates is its owner's alone,
// under the usual umask. The data folder of Lumino's own is made private at
// start; a folder the user named keeps its mode.

#include "FaultTestSupport.h"

#include "platform/FileManager.h"
#include "library/MessageLibrary.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>

namespace {

// The usual umask for the length of a test.
class UsualUmask {
public:
    UsualUmask() : saved_(::umask(022)) {}
    ~UsualUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

// The permission bits of `path`, or -1 when there is nothing there.
int modeOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

void makeFolder(const QString& path, int mode)
{
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

// Runs the real `lumino` until its window has drawn its first frame, then
// ends it; what it printed.
QByteArray runLumino(QProcessEnvironment env, const QStringList& arguments)
{
    env.insert(QStringLiteral("LUMINO_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    QProcess lumino;
    lumino.setProcessEnvironment(env);
    lumino.setProcessChannelMode(QProcess::MergedChannels);
    lumino.start(QStringLiteral(LUMINO_BINARY_DIR "/src/lumino"), arguments);
    if (!lumino.waitForStarted())
        return "<did not start: " + lumino.errorString().toUtf8() + '>';
    QByteArray output;
    while (!output.contains("lumino: first frame") && lumino.waitForReadyRead(30000))
        output += lumino.readAll();
    lumino.terminate();
    lumino.waitForFinished(30000);
    return output + lumino.readAll();
}

} // namespace

TEST(PrivateFiles, TheDataFolderIsPrivateWhenLuminoMadeItOrOwnsIt)
{
    UsualUmask umask;
    struct Case {
        const char* what;
        platform::FolderOwner owner;
        int before;   // -1: missing
        int after;
        bool noted;
    };
    using platform::FolderOwner;
    const Case cases[] = {
        {"Lumino's own, missing", FolderOwner::Lumino, -1, 0700, false},
        {"Lumino's own, readable by all", FolderOwner::Lumino, 0755, 0700, true},
        {"Lumino's own, readable by the group", FolderOwner::Lumino, 0750, 0700, true},
        {"Lumino's own, writable by others", FolderOwner::Lumino, 0703, 0700, true},
        {"Lumino's own, private already", FolderOwner::Lumino, 0700, 0700, false},
        {"named by the user, missing", FolderOwner::User, -1, 0700, false},
        {"named by the user, readable by all", FolderOwner::User, 0755, 0755, false},
        {"named by the user, shared with the group", FolderOwner::User, 0770, 0770, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        // Two levels, so that a missing folder has a missing parent too.
        const QString parent = tmp.path() + QStringLiteral("/share");
        const QString folder = parent + QStringLiteral("/Lumino");
        if (c.before >= 0)
            makeFolder(folder, c.before);
        QString error, note;
        ASSERT_TRUE(platform::prepareDataFolder(folder, c.owner, &error, &note)) << error.toStdString();
        EXPECT_EQ(modeOf(folder), c.after);
        EXPECT_EQ(!note.isEmpty(), c.noted) << note.toStdString();
        if (c.noted)
            EXPECT_TRUE(note.contains(folder) && note.contains(QStringLiteral("now private")));
        // A parent Lumino had to make is not Lumino's: the umask decides.
        if (c.before < 0)
            EXPECT_EQ(modeOf(parent), 0755);
        // Once private, a second start has nothing to say.
        note.clear();
        ASSERT_TRUE(platform::prepareDataFolder(folder, c.owner, &error, &note));
        EXPECT_TRUE(note.isEmpty()) << note.toStdString();
    }

    // A file where the folder should be is reported, never replaced.
    QTemporaryDir tmp;
    const QString file = tmp.path() + QStringLiteral("/Lumino");
    DataFolder::write(file, "a file");
    QString error, note;
    EXPECT_FALSE(platform::prepareDataFolder(file, platform::FolderOwner::Lumino, &error, &note));
    EXPECT_TRUE(error.contains(QStringLiteral("not a folder"))) << error.toStdString();
    EXPECT_EQ(DataFolder::read(file), QByteArray("a file"));
}

// A first run and a save: the documents folder, the settings, the samples
// and the new message are all for their owner only; a file that was there
// before keeps its mode when it is rewritten.
TEST(PrivateFiles, WhatTheAppWritesIsForItsOwnerOnly)
{
    UsualUmask umask;
    QTemporaryDir tmp;
    const QString settings = tmp.path() + QStringLiteral("/settings.json");
    {
        MainScreenHarness screen(QStringLiteral("iPhone"), QSizeF(896, 414), tmp.path());
        screen.start();
        const QString documents = tmp.path() + QStringLiteral("/Documents");
        EXPECT_EQ(modeOf(documents), 0700);
        EXPECT_EQ(modeOf(settings), 0600);
        const QStringList samples = QDir(documents).entryList(QDir::Files);
        ASSERT_EQ(samples.size(), 8);
        for (const QString& name : samples)
            EXPECT_EQ(modeOf(documents + u'/' + name), 0600) << name.toStdString();
        typeAndConfirm(screen.controller, QStringLiteral("Private note"));
        const QString saved = documents + u'/' + screen.controller->library().doclist().last();
        ASSERT_EQ(DataFolder::read(saved), QByteArray("Private note"));
        EXPECT_EQ(modeOf(saved), 0600);
    }
    // The user chose to share the settings: the next write keeps that.
    ASSERT_EQ(::chmod(QFile::encodeName(settings).constData(), 0644), 0);
    MainScreenHarness again(QStringLiteral("iPhone"), QSizeF(896, 414), tmp.path());
    again.start();
    ASSERT_GT(again.platform.settings->synchronizeCount(), 0);
    EXPECT_EQ(modeOf(settings), 0644);
}

// The real program: its default data folder is made private once, and a
// folder given with --data-dir is left as the user made it.
TEST(PrivateFiles, TheProgramMakesItsOwnFolderPrivateAndLeavesAGivenOne)
{
    UsualUmask umask;
    QTemporaryDir tmp;
    const QString runtime = tmp.path() + QStringLiteral("/runtime");
    makeFolder(runtime, 0700);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.path() + QStringLiteral("/share"));
    env.insert(QStringLiteral("HOME"), tmp.path());

    const QString own = tmp.path() + QStringLiteral("/share/Lumino");
    makeFolder(own, 0755);
    const QByteArray first = runLumino(env, {});
    ASSERT_TRUE(first.contains("lumino: first frame")) << first.toStdString();
    EXPECT_EQ(modeOf(own), 0700);
    EXPECT_EQ(first.count("it is now private"), 1) << first.toStdString();
    EXPECT_EQ(modeOf(own + QStringLiteral("/settings.json")), 0600);
    EXPECT_EQ(modeOf(own + QStringLiteral("/Documents")), 0700);
    const QByteArray second = runLumino(env, {});
    ASSERT_TRUE(second.contains("lumino: first frame")) << second.toStdString();
    EXPECT_FALSE(second.contains("now private")) << second.toStdString();

    const QString given = tmp.path() + QStringLiteral("/given");
    makeFolder(given, 0755);
    const QByteArray third = runLumino(env, {QStringLiteral("--data-dir"), given});
    ASSERT_TRUE(third.contains("lumino: first frame")) << third.toStdString();
    EXPECT_EQ(modeOf(given), 0755);
    EXPECT_FALSE(third.contains("now private"));
    EXPECT_EQ(modeOf(given + QStringLiteral("/settings.json")), 0600);

    const QString fresh = tmp.path() + QStringLiteral("/fresh/data");
    const QByteArray fourth = runLumino(env, {QStringLiteral("--data-dir"), fresh});
    ASSERT_TRUE(fourth.contains("lumino: first frame")) << fourth.toStdString();
    EXPECT_EQ(modeOf(fresh), 0700);
}
