// `lumino --show-last`, as the systemd unit starts it: straight into the sign
// with the lines kept from the last run, saving nothing again. The real
// program on a virtual X display; the sign is known by its window covering
// the screen and by its picture.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "support/VirtualDisplay.h"

namespace {

QString luminoBinary()
{
    return QStringLiteral(LUMINO_BINARY_DIR "/src/lumino");
}

struct Files {
    QStringList names;
    QList<QDateTime> times;
    bool operator==(const Files&) const = default;
};

Files documents(const QString& dataDir)
{
    Files f;
    for (const QFileInfo& i : QDir(dataDir + QStringLiteral("/Documents")).entryInfoList(QDir::Files, QDir::Name)) {
        f.names.append(i.fileName());
        f.times.append(i.lastModified());
    }
    return f;
}

QByteArray output(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForFinished(30000))
        return {};
    return p.readAllStandardOutput().trimmed();
}

} // namespace

TEST(ShowLast, StartsIntoTheSignWithTheKeptLinesAndSavesNothingAgain)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    ASSERT_FALSE(xvfb.isEmpty() || xdotool.isEmpty() || import.isEmpty()) << "Xvfb, xdotool, ImageMagick: scripts/packages.txt";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dataDir = tmp.filePath(QStringLiteral("data"));
    const QString runtime = tmp.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("LUMINO_REPORT_FIRST_FRAME"), QStringLiteral("1"));

    // A first run keeps a line, as typed and confirmed, and ends.
    {
        QProcessEnvironment offscreen = env;
        offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess first;
        first.setProcessEnvironment(offscreen);
        first.start(luminoBinary(), {"--data-dir", dataDir, "--display", "OPEN", "--loop", "on"});
        QByteArray out;
        while (!out.contains("lumino: first frame") && first.waitForReadyRead(30000))
            out += first.readAllStandardOutput();
        ASSERT_TRUE(out.contains("lumino: first frame"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !documents(dataDir).names.isEmpty(); }, 10000));
        first.terminate();
        ASSERT_TRUE(first.waitForFinished(30000));
    }
    const Files kept = documents(dataDir);
    ASSERT_FALSE(kept.names.isEmpty());

    VirtualDisplay display(xvfb);
    ASSERT_FALSE(display.name().isEmpty());
    env.insert(QStringLiteral("DISPLAY"), display.name());

    QProcess sign;
    sign.setProcessEnvironment(env);
    sign.start(luminoBinary(), {"--data-dir", dataDir, "--show-last"});
    struct Stop {
        QProcess& p;
        ~Stop()
        {
            p.terminate();
            p.waitForFinished(30000);
        }
    } stopSign{sign};
    QByteArray out;
    while (!out.contains("lumino: first frame") && sign.waitForReadyRead(30000))
        out += sign.readAllStandardOutput();
    ASSERT_TRUE(out.contains("lumino: first frame")) << sign.readAllStandardError().toStdString();
    const QString window = QString::fromLatin1(
        output(xdotool, {"search", "--onlyvisible", "--pid", QString::number(sign.processId())}, env).split('\n').first());
    ASSERT_FALSE(window.isEmpty());
    // The sign covers the screen, and the line scrolls across it in its
    // colour (line 1's pink) as soon as it has moved in.
    const QColor pink = QColor::fromHsvF(325 / 359.0, 1, 1);
    const QString shot = tmp.filePath(QStringLiteral("screen.png"));
    int seen = 0;
    QByteArray geometry;
    const bool shown = QTest::qWaitFor(
        [&] {
            geometry = output(xdotool, {"getwindowgeometry", window}, env);
            if (!geometry.contains("1280x720"))
                return false;
            output(import, {"-window", "root", shot}, env);
            const QImage image(shot);
            seen = 0;
            for (int y = 0; y < image.height(); y += 4)
                for (int x = 0; x < image.width(); x += 4) {
                    const QColor c = image.pixelColor(x, y);
                    seen += std::abs(c.red() - pink.red()) + std::abs(c.green() - pink.green())
                            + std::abs(c.blue() - pink.blue())
                        < 60;
                }
            return seen > 2000;
        },
        20000);
    EXPECT_TRUE(shown) << geometry.toStdString() << ", " << seen << " pink samples";
    EXPECT_EQ(documents(dataDir), kept) << "nothing saved again";
    EXPECT_EQ(sign.state(), QProcess::Running);
}
