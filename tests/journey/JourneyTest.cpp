// A whole user journey through the real `lumino` on a fresh data folder,
// under a virtual X display, driven with the mouse and keyboard as a user
// drives it. After each step it checks the saved messages and the settings
// file; it saves pictures of the main screen and of display mode in the
// build folder (journey-screens/TEST/) and prints their paths.
//
// Where it clicks is read from the interface descriptions themselves
// (ui/descriptions/*.json), laid out for the 896 x 414 window, which sits at
// the top left of the screen: with no window manager nothing moves it (the
// test checks its geometry). A control that start-up makes, which no
// description places, is found where a screen reader finds it: the app runs
// on a session bus of the test's own with its accessibility bus. It waits on
// what the screen shows, never for a fixed time.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "platform/InterfaceDescription.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

constexpr int kTimeoutMs = 15000;

// Polls `done` until it holds or the time is up.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = kTimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(25);
    }
    return true;
}

class JourneyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xwd", "convert", "dbus-daemon"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/packages.txt lists it)";
        }
        // Debian's own Python, which has the accessibility bus's client.
        python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
        busLauncher = QStandardPaths::findExecutable("at-spi-bus-launcher", {"/usr/libexec", "/usr/lib/at-spi2-core"});
        if (python.isEmpty() || busLauncher.isEmpty())
            GTEST_SKIP() << "python3 or at-spi-bus-launcher is not installed (scripts/packages.txt lists them)";
        ASSERT_TRUE(tmp.isValid());
        startDisplay();
        ASSERT_FALSE(display.isEmpty()) << "no virtual display could be started";
        env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_RUNTIME_DIR", tmp.path() + "/runtime");
        QDir().mkpath(tmp.path() + "/runtime");
        QFile::setPermissions(tmp.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A folder per test: the journeys run side by side.
        shots = QStringLiteral(LUMINO_BINARY_DIR "/journey-screens/")
            + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(shots).removeRecursively();
        QDir().mkpath(shots);
    }

    void TearDown() override
    {
        if (lumino.state() != QProcess::NotRunning) {
            lumino.kill();
            lumino.waitForFinished(5000);
        }
        for (QProcess* p : {&accessibilityBus, &sessionBus, &xvfb}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(5000);
            }
        }
    }

    // The server picks a free display number itself and writes it to its
    // standard output, so tests running side by side never share a display;
    // it does not reset when a journey's app quits, so the next app finds it.
    void startDisplay()
    {
        xvfb.start("Xvfb", {"-displayfd", "1", "-noreset", "-screen", "0", "1280x720x24", "-nolisten", "tcp"});
        if (!xvfb.waitForStarted())
            return;
        QByteArray number;
        waitUntil([&] {
            xvfb.waitForReadyRead(100);
            number += xvfb.readAllStandardOutput();
            return number.endsWith('\n') || xvfb.state() == QProcess::NotRunning;
        });
        bool ok = false;
        const int n = number.trimmed().toInt(&ok);
        if (ok && xvfb.state() == QProcess::Running)
            display = QStringLiteral(":%1").arg(n);
    }

    // A session bus of the test's own, and on it the accessibility bus, so
    // that the app started after it puts its controls on the tree a screen
    // reader reads. The app joins the accessibility bus whenever it comes up.
    void startBuses()
    {
        env.remove("AT_SPI_BUS_ADDRESS");
        sessionBus.setProcessEnvironment(env);
        sessionBus.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        ASSERT_TRUE(sessionBus.waitForStarted());
        QByteArray address;
        waitUntil([&] {
            sessionBus.waitForReadyRead(100);
            address += sessionBus.readAllStandardOutput();
            return address.endsWith('\n') || sessionBus.state() == QProcess::NotRunning;
        });
        ASSERT_EQ(sessionBus.state(), QProcess::Running)
            << "the session bus did not start: " << sessionBus.readAllStandardError().toStdString();
        env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(address.trimmed()));
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        accessibilityBus.setProcessEnvironment(env);
        accessibilityBus.setStandardOutputFile(QProcess::nullDevice());
        accessibilityBus.setStandardErrorFile(QProcess::nullDevice());
        accessibilityBus.start(busLauncher, {"--launch-immediately"});
        ASSERT_TRUE(accessibilityBus.waitForStarted());
    }

    // The rectangle on the screen of the app's showing control of `role`
    // named `name`, where a screen reader finds it; empty if it is not there.
    QRect accessibleRect(const QString& role, const QString& name)
    {
        const QByteArray place = run(python, {QStringLiteral(LUMINO_SOURCE_DIR "/tests/journey/accessible_place.py"),
                                              QString::number(lumino.processId()), role, name},
                                     Check::ExitCode, 30000);
        const QList<QByteArray> n = place.trimmed().split(' ');
        return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
    }

    QString dataDir() const { return tmp.path() + "/data"; }
    QString documents() const { return dataDir() + "/Documents"; }

    enum class Check { ExitCode, None };
    QByteArray run(const QString& program, const QStringList& args, Check check = Check::ExitCode,
                   int timeoutMs = 10000)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        p.waitForFinished(timeoutMs);
        if (check == Check::ExitCode)
            EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << " " << args.join(' ').toStdString() << ": "
                                   << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput();
    }
    void click(int x, int y) { run("xdotool", {"mousemove", "--sync", QString::number(x), QString::number(y), "click", "1"}); }
    void key(const QString& name) { run("xdotool", {"key", name}); }
    void type(const QString& text) { run("xdotool", {"type", "--delay", "15", text}); }

    // The main window's geometry as xdotool reports it: X, Y, WIDTH, HEIGHT.
    QMap<QString, int> geometry()
    {
        QMap<QString, int> g;
        const QByteArray id = run("xdotool", {"search", "--onlyvisible", "--name", "^Lumino$"}, Check::None).trimmed();
        if (id.isEmpty() || id.contains('\n'))
            return g;
        for (const QByteArray& line : run("xdotool", {"getwindowgeometry", "--shell", QString::fromLatin1(id)}).split('\n')) {
            const QList<QByteArray> kv = line.split('=');
            if (kv.size() == 2)
                g.insert(QString::fromLatin1(kv[0]), kv[1].toInt());
        }
        return g;
    }
    bool windowIs(int width, int height)
    {
        const QMap<QString, int> g = geometry();
        return g.value("X", -1) == 0 && g.value("Y", -1) == 0 && g.value("WIDTH") == width
            && g.value("HEIGHT") == height;
    }

    QString screenshot(const QString& name)
    {
        const QString path = shots + "/" + name + ".png";
        QProcess xwd, convert;
        xwd.setProcessEnvironment(env);
        xwd.setStandardOutputProcess(&convert);
        xwd.start("xwd", {"-root", "-silent"});
        convert.start("convert", {"xwd:-", path});
        xwd.waitForFinished(10000);
        convert.waitForFinished(10000);
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        std::cout << "screenshot: " << path.toStdString() << std::endl;
        return path;
    }

    // The colour of one screen pixel as "r,g,b".
    QString pixel(int x, int y)
    {
        QProcess xwd, convert;
        xwd.setProcessEnvironment(env);
        xwd.setStandardOutputProcess(&convert);
        xwd.start("xwd", {"-root", "-silent"});
        convert.start("convert", {"xwd:-", "-format", QStringLiteral("%[fx:int(255*p{%1,%2}.r)],%[fx:int(255*p{%1,%2}.g)],%[fx:int(255*p{%1,%2}.b)]").arg(x).arg(y), "info:"});
        xwd.waitForFinished(10000);
        convert.waitForFinished(10000);
        return QString::fromLatin1(convert.readAllStandardOutput()).trimmed();
    }

    // The mean level of the whole screen, 0 (black) to 1 (white), and a
    // signature of its picture, which changes when anything on it moves.
    std::pair<double, QByteArray> screenLevelAndSignature()
    {
        QProcess xwd, convert;
        xwd.setProcessEnvironment(env);
        xwd.setStandardOutputProcess(&convert);
        xwd.start("xwd", {"-root", "-silent"});
        convert.start("convert", {"xwd:-", "-format", "%[fx:mean] %#", "info:"});
        xwd.waitForFinished(10000);
        convert.waitForFinished(10000);
        const QList<QByteArray> parts = convert.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 2)
            return {-1, QByteArray()};
        return {parts[0].toDouble(), parts[1]};
    }

    QJsonObject settings() const
    {
        QFile f(dataDir() + "/settings.json");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // Message file name -> text, as the folder holds them now.
    QMap<QString, QString> messages() const
    {
        QMap<QString, QString> result;
        for (const QString& name : QDir(documents()).entryList({"*.txt"}, QDir::Files, QDir::Name)) {
            QFile f(documents() + "/" + name);
            if (f.open(QIODevice::ReadOnly))
                result.insert(name, QString::fromUtf8(f.readAll()));
        }
        return result;
    }
    // The text of the message that row `row` shows (the newest name on top).
    QString rowText(int row) const
    {
        const QMap<QString, QString> m = messages();
        const QStringList names = m.keys();
        return row < names.size() ? m.value(names.at(names.size() - 1 - row)) : QString();
    }

    // The centre of the table's row `row` (rows 44.4 points high).
    QPoint row(int row) const
    {
        const QRectF table = main.rect("tableView");
        return QPointF(table.center().x(), table.top() + int(44.4 * row + 22.2)).toPoint();
    }

    QTemporaryDir tmp;
    QProcess xvfb;
    QProcess sessionBus;
    QProcess accessibilityBus;
    QProcess lumino;
    QString python;
    QString busLauncher;
    QString display;
    QString shots;
    QProcessEnvironment env;

    // A screen's views where the window shows them: the description's frames
    // for the 896 x 414 window, in the screen's pixels.
    struct Frames {
        explicit Frames(const QString& description)
        {
            ok = ui.load(description, QSizeF(896, 414));
        }
        QRectF rect(const QString& name) const
        {
            const platform::View* v = ui.view(name);
            if (!v)
                return {};
            QRectF r = v->frame();
            for (const platform::View* up = v->superview(); up; up = up->superview())
                r.translate(up->frame().topLeft());
            return r;
        }
        QPoint centre(const QString& name) const { return rect(name).center().toPoint(); }
        // The point `tenths` / 10 along a slider's track, at its middle.
        QPoint along(const QString& name, int tenths) const
        {
            const QRectF r = rect(name);
            return QPointF(r.left() + r.width() * tenths / 10, r.center().y()).toPoint();
        }
        // The middle of segment `index` of `count`.
        QPoint segment(const QString& name, int index, int count) const
        {
            const QRectF r = rect(name);
            return QPointF(r.left() + r.width() * (2 * index + 1) / (2 * count), r.center().y()).toPoint();
        }
        platform::InterfaceDescription ui;
        bool ok = false;
    };
    const Frames main{QStringLiteral(":/lumino/ui/MainScreen.json")};
    const Frames info{QStringLiteral(":/lumino/ui/InfoScreen.json")};
    void click(QPoint p) { click(p.x(), p.y()); }
    // A point inside the DISPLAY button clear of its title: accent blue
    // (0, 122, 255) once the button is drawn wholly opaque.
    QPoint displayButtonGround() const
    {
        const QRectF r = main.rect("displayButton");
        return QPointF(r.left() + 6, r.center().y()).toPoint();
    }
    bool displayButtonShown() { return pixel(displayButtonGround().x(), displayButtonGround().y()) == "0,122,255"; }
};

} // namespace

TEST_F(JourneyTest, AUserWritesPicksStylesShowsDeletesAndShares)
{
    ASSERT_NO_FATAL_FAILURE(startBuses());
    lumino.setProcessEnvironment(env);
    lumino.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    lumino.start(QStringLiteral(LUMINO_BINARY_DIR "/src/lumino"), {"--data-dir", dataDir()});
    ASSERT_TRUE(lumino.waitForStarted());

    ASSERT_TRUE(main.ok && info.ok) << "the descriptions did not load";

    // First start: the eight samples, the settings, the window at the top left.
    ASSERT_TRUE(waitUntil([&] { return messages().size() == 8 && !settings().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return windowIs(896, 414); })) << "window geometry is not 896x414 at 0,0";
    ASSERT_TRUE(waitUntil([&] { return displayButtonShown(); })) << "the main screen was not drawn";
    screenshot("01-first-start");

    // Type a text and press Enter: a new file on top of the list, line 1's key.
    const QString text = QStringLiteral("Journey to the sign");
    click(main.centre("TBDisplayed"));
    key("ctrl+a");
    type(text);
    key("Return");
    ASSERT_TRUE(waitUntil([&] { return messages().size() == 9 && settings().value("TBDisplayed").toString() == text; }))
        << settings().value("TBDisplayed").toString().toStdString();
    EXPECT_EQ(rowText(0), text); // the newest name is the top row
    screenshot("02-saved-message");

    // Pick line 2, then the second row: its text becomes line 2's, line 1 stays.
    click(main.centre("l2Button"));
    const QString second = rowText(1);
    click(row(1));
    ASSERT_TRUE(waitUntil([&] { return settings().value("TBDisplayed2").toString() == second; }))
        << "line 2 holds " << settings().value("TBDisplayed2").toString().toStdString();
    EXPECT_EQ(settings().value("TBDisplayed").toString(), text);

    // Colour, speed and grid of line 2.
    click(main.along("sliderColorText2", 1)); // a hue near 36
    const double speedBefore = settings().value("textSpeed2").toDouble();
    click(main.along("textSpeed2", 9));
    ASSERT_TRUE(waitUntil([&] { return settings().value("textSpeed2").toDouble() > speedBefore + 1; }))
        << "textSpeed2 stayed " << settings().value("textSpeed2").toDouble();
    click(main.segment("matrix", 1, 3)); // "Round"
    ASSERT_TRUE(waitUntil([&] { return settings().value("matrix").toInt() == 1; }));
    screenshot("03-styled");

    // Display mode: full screen, the colours written; Escape leaves it.
    click(main.centre("displayButton"));
    ASSERT_TRUE(waitUntil([&] { return windowIs(1280, 720); })) << "display mode did not fill the screen";
    ASSERT_TRUE(waitUntil([&] { return settings().contains("sliderColorText2"); }));
    const double hue2 = settings().value("sliderColorText2").toDouble();
    EXPECT_GT(hue2, 10);
    EXPECT_LT(hue2, 80);
    // The main screen has faded away and the lines scroll on the black: the
    // picture holds some light and changes from one look to the next.
    ASSERT_TRUE(waitUntil([&] {
        if (pixel(5, 5) != "0,0,0")
            return false;
        const auto [level, before] = screenLevelAndSignature();
        const auto [levelAfter, after] = screenLevelAndSignature();
        return level > 0.001 && levelAfter > 0.001 && before != after;
    })) << "the lines did not show and scroll";
    screenshot("04-display-mode");
    key("Escape");
    ASSERT_TRUE(waitUntil([&] { return windowIs(896, 414); })) << "Escape did not bring the main screen back";
    if (!waitUntil([&] { return displayButtonShown(); })) {
        screenshot("05-not-back-from-display");
        FAIL() << "the main screen did not fade back in: the display button's ground reads "
               << pixel(displayButtonGround().x(), displayButtonGround().y()).toStdString();
    }
    screenshot("05-back-from-display");

    // Delete the third row: a click makes it the current row (and loads it
    // into line 2), Delete removes its file; every other file stays, and the
    // line keeps the text.
    const QMap<QString, QString> before = messages();
    const QString doomed = before.keys().at(before.size() - 1 - 2);
    const QString doomedText = before.value(doomed);
    click(row(2));
    ASSERT_TRUE(waitUntil([&] { return settings().value("TBDisplayed2").toString() == doomedText; }));
    key("Delete");
    ASSERT_TRUE(waitUntil([&] { return !messages().contains(doomed); })) << doomed.toStdString();
    QMap<QString, QString> expected = before;
    expected.remove(doomed);
    EXPECT_EQ(messages(), expected);

    // The info screen and back.
    const QString infoBackdrop = QStringLiteral("5,11,24");
    click(main.centre("infoButton"));
    ASSERT_TRUE(waitUntil([&] { return pixel(20, 120) == infoBackdrop; })) << pixel(20, 120).toStdString();
    screenshot("06-info-screen");
    click(info.centre("doneButton"));
    ASSERT_TRUE(waitUntil([&] { return pixel(20, 120) != infoBackdrop; }));
    screenshot("07-after-info");
    EXPECT_EQ(messages(), expected);

    // The share menu, cancelled: no picture rendered, nothing changed.
    const QString sheetColour = QStringLiteral("27,36,54");
    // Start-up makes the share button, not the description.
    const QRect share = accessibleRect("push button", "Share");
    ASSERT_FALSE(share.isEmpty()) << "the share button is not on the accessibility tree";
    click(share.center());
    ASSERT_TRUE(waitUntil([&] { return pixel(448, 398) == sheetColour; })) << pixel(448, 398).toStdString();
    screenshot("08-share-menu");
    // Cancel, the sheet's last button, is drawn by the window, not described.
    const QRect cancel = accessibleRect("push button", "Cancel");
    ASSERT_FALSE(cancel.isEmpty()) << "the menu's Cancel is not on the accessibility tree";
    click(cancel.center());
    ASSERT_TRUE(waitUntil([&] { return pixel(448, 398) != sheetColour; }));
    screenshot("09-after-share");
    EXPECT_FALSE(QFile::exists(documents() + "/img.data"));
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(settings().value("TBDisplayed").toString(), text);
    EXPECT_EQ(settings().value("TBDisplayed2").toString(), doomedText);
    EXPECT_EQ(lumino.state(), QProcess::Running);
}

// A colour chosen a moment before quitting is on disk afterwards, whether the
// user quits with Ctrl+Q or the session ends the app with SIGTERM. Line 2's
// preview is made so slow that its pass end, which also stores the colours,
// cannot come first.
TEST_F(JourneyTest, AColourChosenJustBeforeQuittingIsKept)
{
    struct Way {
        const char* name;
        int sliderTenths;
        std::function<void()> quit;
    };
    const Way ways[] = {
        {"Ctrl+Q", 1, [&] { key("ctrl+q"); }},
        {"SIGTERM", 3, [&] { lumino.terminate(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QDir(dataDir()).removeRecursively();
        QDir().mkpath(dataDir());
        QFile file(dataDir() + "/settings.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QJsonObject before{{"AppOpenFirstTime", "1"},
                                 {"TBDisplayed", "Hi"},
                                 {"TBDisplayed2", QString("Lumino ").repeated(150)},
                                 {"textSpeed", 1.5},
                                 {"textSpeed2", 1.5},
                                 {"sliderColorText", 325.0},
                                 {"sliderColorText2", 235.0}};
        file.write(QJsonDocument(before).toJson());
        file.close();

        lumino.setProcessEnvironment(env);
        lumino.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        lumino.start(QStringLiteral(LUMINO_BINARY_DIR "/src/lumino"), {"--data-dir", dataDir()});
        ASSERT_TRUE(lumino.waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return windowIs(896, 414); })) << "window geometry is not 896x414 at 0,0";
        ASSERT_TRUE(waitUntil([&] { return settings().contains("matrix"); })) << "start-up did not finish";

        // The click has reached the app once the thumb is drawn where it was clicked.
        const QPoint thumb = main.along("sliderColorText", way.sliderTenths);
        const QString track = pixel(thumb.x(), thumb.y());
        click(thumb);
        ASSERT_TRUE(waitUntil([&] { return pixel(thumb.x(), thumb.y()) != track; })) << "the thumb did not move";
        ASSERT_EQ(settings().value("sliderColorText").toDouble(), 325.0) << "stored before quitting";
        way.quit();
        ASSERT_TRUE(lumino.waitForFinished(kTimeoutMs)) << "did not quit";
        EXPECT_EQ(lumino.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(lumino.exitCode(), 0);

        const double hue = settings().value("sliderColorText").toDouble();
        const double expected = 359.0 * way.sliderTenths / 10;
        EXPECT_NEAR(hue, expected, 30) << "line 1's colour was not kept";
        EXPECT_EQ(settings().value("sliderColorText2").toDouble(), 235.0);
        EXPECT_EQ(settings().value("TBDisplayed").toString(), "Hi");
    }
}
