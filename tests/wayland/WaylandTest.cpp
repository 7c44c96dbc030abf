// The sign under a real Wayland compositor: weston's headless backend, with
// one 1280x800 output and no seat, started for these tests by
// under-weston.sh. The window draws, resizes and covers the output, every
// pixel of the sign is opaque, and the real program starts there (a
// compositor without a seat crashed Qt's text input) and takes a second
// start's message.

#include "ui/LiveWindow.h"

#include "GlowText.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/Slider.h"
#include "platform/desktop/SceneGraphSetup.h"
#include "platform/desktop/WaylandSeat.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const QColor kPink = QColor::fromHsvF(325 / 359.0, 1, 1);

int pixelsNear(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += std::abs(qRed(row[x]) - colour.red()) + std::abs(qGreen(row[x]) - colour.green())
                    + std::abs(qBlue(row[x]) - colour.blue())
                < 60;
    }
    return n;
}

} // namespace

TEST(Wayland, TheWindowDrawsResizesAndCoversTheOutputWithAnOpaqueSign)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland")) << "run by under-weston.sh";
    // As the program chooses, before any window.
    RecordingLog log;
    platform::chooseSceneGraphBackend(log);
    LiveWindow lw;
    ASSERT_TRUE(lw.loaded);
    QQuickWindow* w = lw.w();
    const QImage first = w->grabWindow();
    ASSERT_FALSE(first.isNull());
    EXPECT_GT(pixelsNear(first.convertToFormat(QImage::Format_ARGB32), QColor(0x00, 0x7a, 0xff)), 2000)
        << "the DISPLAY button and the logo are drawn";

    // The compositor gives the window the size it asks for.
    w->resize(1000, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lw.screen.platform.device->screenBounds() == QSizeF(1000, 600); }, 5000))
        << w->width() << "x" << w->height();

    lumino::ViewController* vc = lw.vc;
    vc->textSpeed->userSetValue(4.5);
    vc->subScrollingLabel->setText(QStringLiteral("Hello"));
    vc->subScrollingLabel->setTextColor(kPink);
    vc->subScrollingLabel->sizeToFit();
    vc->subScrollingLabel2->setText(QString());
    vc->subScrollingLabel2->sizeToFit();
    // Each grid, the sign drawn in one pass or by the renderer, at several
    // places between whole pixels.
    for (int grid : {0, 1, 2}) {
        SCOPED_TRACE("grid " + std::to_string(grid));
        vc->matrix->setSelectedSegmentIndex(grid);
        lw.click(QStringLiteral("displayButton"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->size() == QSize(1280, 800); }, 5000))
            << "full screen on the output: " << w->width() << "x" << w->height();
        EXPECT_EQ(vc->touchButton_->contentScale(), 800 / 320.0);
        // The fades follow the window's own clock here.
        QQuickItem* faded = lw.item(QStringLiteral("displayButton"));
        ASSERT_NE(faded, nullptr);
        lw.fades->advanceBy(0.6);
        ASSERT_TRUE(QTest::qWaitFor([&] { return faded->opacity() == 0; }, 5000));
        lw.ticks(70);
        for (int i = 0; i < 400 && vc->scrollingLabel->center().x() > 256; ++i)
            lw.ticks(1);
        auto* glow = qobject_cast<platform::GlowText*>(lw.item(QStringLiteral("scrollingLabelGlow")));
        ASSERT_NE(glow, nullptr);
        for (int frame = 0; frame < 3; ++frame) {
            lw.ticks(1);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return glow->tilesKept() > 0 && glow->tilesCurrent() && !glow->moving(); }, 10000));
            const QImage grabbed = w->grabWindow();
            ASSERT_TRUE(grabbed.hasAlphaChannel()) << "the window's pixels carry alpha here";
            const QImage sign = grabbed.convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(sign.size(), QSize(1280, 800));
            int seeThrough = 0;
            for (int y = 0; y < sign.height(); ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(sign.constScanLine(y));
                for (int x = 0; x < sign.width(); ++x)
                    seeThrough += qAlpha(row[x]) != 255;
            }
            EXPECT_EQ(seeThrough, 0) << "pixels of the sign that show what is behind the window";
            EXPECT_GT(pixelsNear(sign, kPink), 20000) << "the text fills the sign";
            if (qEnvironmentVariableIsSet("LUMINO_SIGN_PICTURES"))
                sign.save(QStringLiteral("%1/wayland-sign-%2-%3.png")
                              .arg(qEnvironmentVariable("LUMINO_SIGN_PICTURES"))
                              .arg(grid)
                              .arg(frame));
        }

        QTest::keyClick(w, Qt::Key_Escape);
        // The compositor gives the window its size back.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->size() == QSize(1000, 600); }, 5000))
            << "back to its size: " << w->width() << "x" << w->height();
        EXPECT_EQ(lw.screen.platform.device->screenBounds(), QSizeF(1000, 600));
        EXPECT_TRUE(vc->touchButton_->isHidden());
        lw.fades->advanceBy(0.6);
        ASSERT_TRUE(QTest::qWaitFor([&] { return faded->opacity() == 1; }, 5000));
    }
}

namespace {

// The real program in this compositor, with a private data folder.
struct Program {
    Program(const QString& dataDir, const QStringList& more = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The program protects itself from the seatless text input; the
        // test's own choice of none must not hide that.
        env.remove(QStringLiteral("QT_IM_MODULE"));
        env.insert(QStringLiteral("LUMINO_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(LUMINO_BINARY_DIR "/src/lumino"), QStringList{"--data-dir", dataDir} + more);
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(30000);
        }
    }
    bool drawn()
    {
        if (!process.waitForStarted(30000))
            return false;
        while (!out.contains("lumino: first frame") && process.state() == QProcess::Running
               && process.waitForReadyRead(30000))
            out += process.readAllStandardOutput();
        return out.contains("lumino: first frame");
    }
    QProcess process;
    QByteArray out;
};

} // namespace

TEST(Wayland, TheProgramStartsAndTakesASecondStartsMessage)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    Program first(data.path());
    ASSERT_TRUE(first.drawn()) << "exit " << first.process.exitCode() << " "
                               << first.process.readAllStandardError().toStdString();

    Program second(data.path(), {"--display", "Hello Wayland", "--loop", "on"});
    ASSERT_TRUE(second.process.waitForFinished(30000));
    EXPECT_EQ(second.process.exitCode(), 0) << second.process.readAllStandardError().toStdString();
    EXPECT_EQ(first.process.state(), QProcess::Running) << "no crash";
    // The message was saved as typed and confirmed.
    QStringList saved;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            saved.clear();
            for (const QString& name : QDir(data.filePath(QStringLiteral("Documents"))).entryList(QDir::Files)) {
                QFile f(data.filePath(QStringLiteral("Documents/") + name));
                if (f.open(QIODevice::ReadOnly))
                    saved.append(QString::fromUtf8(f.readAll()));
            }
            return saved.join(u'\n').contains(QStringLiteral("Hello Wayland"));
        },
        10000))
        << saved.join(u'|').toStdString();
    first.process.terminate();
    ASSERT_TRUE(first.process.waitForFinished(30000));
    EXPECT_EQ(first.process.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(first.process.readAllStandardError().contains("Segmentation"));
}

// A plain second start says truthfully what became of the window: weston's
// headless backend offers no activation, so it stays where it is.
TEST(Wayland, ASecondPlainStartSaysTheWindowCouldNotBeBroughtForward)
{
    const std::optional<QStringList> globals = platform::waylandGlobals(platform::waylandSocketPath());
    ASSERT_TRUE(globals.has_value()) << "the compositor answers";
    EXPECT_TRUE(globals->contains(QStringLiteral("wl_compositor")));
    EXPECT_FALSE(globals->contains(QStringLiteral("wl_seat"))) << "a headless compositor has no seat";
    const bool activation = globals->contains(QStringLiteral("xdg_activation_v1"));

    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    Program first(data.path());
    ASSERT_TRUE(first.drawn());
    Program second(data.path());
    ASSERT_TRUE(second.process.waitForFinished(30000));
    EXPECT_EQ(second.process.exitCode(), 0);
    const QByteArray said = second.process.readAllStandardOutput();
    EXPECT_EQ(said, activation ? "lumino: Lumino already runs for this data folder; the compositor was asked to bring "
                                 "its window to the front\n"
                               : "lumino: Lumino already runs for this data folder; this compositor lets no program "
                                 "bring a window to the front, so its window stays where it is\n");
    EXPECT_EQ(first.process.state(), QProcess::Running);
}
