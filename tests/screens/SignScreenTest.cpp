// The sign on a screen of its own: the main window stays on the laptop's
// screen, unfaded and usable, while the sign covers the chosen screen in a
// window of its own; each way out of display mode takes it away again.

#include "ui/LiveWindow.h"

#include "GlowText.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/Slider.h"
#include "platform/controls/Switch.h"
#include "platform/controls/TextField.h"
#include "display/DisplayMode.h"
#include "display/SignScreenChoice.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

namespace {

const QColor kPink = QColor::fromHsvF(325 / 359.0, 1, 1);

QScreen* screenNamed(const QString& name)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}

// How many pixels of `image` show `colour` itself.
int pixelsOf(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); y += 2) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 2)
            n += std::abs(qRed(row[x]) - colour.red()) + std::abs(qGreen(row[x]) - colour.green())
                    + std::abs(qBlue(row[x]) - colour.blue())
                < 60;
    }
    return n;
}

// The main window on the laptop's screen, the sign's screen chosen.
struct TwoScreens {
    explicit TwoScreens(const QString& signScreen = QStringLiteral("HDMI-1"))
    {
        if (!lw.loaded)
            return;
        laptop = screenNamed(QStringLiteral("eDP-1"));
        sign = screenNamed(signScreen);
        if (!laptop)
            return;
        lw.w()->setScreen(laptop);
        lw.w()->setPosition(laptop->geometry().topLeft() + QPoint(40, 40));
        lw.w()->resize(1000, 500);
        QTest::qWait(0);
        lw.window.desktopWindow().setSignScreen(signScreen);
        lumino::ViewController* vc = lw.vc;
        vc->textSpeed->userSetValue(6);
        vc->subScrollingLabel->setText(QStringLiteral("Hello"));
        vc->subScrollingLabel->setTextColor(kPink);
        vc->subScrollingLabel->sizeToFit();
        vc->subScrollingLabel2->setText(QString());
        vc->subScrollingLabel2->sizeToFit();
        ready = lw.w()->screen() == laptop;
    }
    QQuickWindow* signWindow() const { return lw.window.desktopWindow().signWindow(); }
    bool signShown() const { return signWindow() && signWindow()->isVisible(); }
    // Display mode by the DISPLAY button, the sign moving on its screen.
    void display()
    {
        lw.click(QStringLiteral("displayButton"));
        lw.fades->advanceBy(0.6);
        lw.ticks(80);
    }

    LiveWindow lw;
    QScreen* laptop = nullptr;
    QScreen* sign = nullptr;
    bool ready = false;
};

// The alpha of `root` and of every view under it.
QHash<platform::View*, double> alphas(platform::View* root)
{
    QHash<platform::View*, double> seen;
    QList<platform::View*> views{root};
    while (!views.isEmpty()) {
        platform::View* v = views.takeLast();
        seen.insert(v, v->alpha());
        views += v->subviews();
    }
    return seen;
}

} // namespace

TEST(SignScreen, TheSignCoversItsOwnScreenAndTheMainWindowStaysUsable)
{
    TwoScreens t;
    ASSERT_TRUE(t.ready);
    const QRect windowed = t.lw.w()->geometry();
    const QHash<platform::View*, double> before = alphas(t.lw.vc->view);
    t.display();

    ASSERT_TRUE(t.signShown());
    EXPECT_EQ(t.signWindow()->screen(), t.sign);
    EXPECT_EQ(t.signWindow()->geometry(), t.sign->geometry());
    // The main window keeps its screen, its place and its size, unfaded.
    EXPECT_EQ(t.lw.w()->screen(), t.laptop);
    EXPECT_EQ(t.lw.w()->geometry(), windowed);
    EXPECT_FALSE(t.lw.window.desktopWindow().isFullScreen());
    // Nothing of the main screen fades: each of its views keeps its alpha.
    const QHash<platform::View*, double> after = alphas(t.lw.vc->view);
    EXPECT_GT(after.size(), 20) << "the main screen's views, the table's rows among them";
    EXPECT_EQ(after.size(), before.size());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key(), -1), it.value()) << it.key()->objectName().toStdString();
    EXPECT_FALSE(t.lw.vc->subScrollingLabel->isHidden()) << "the previews keep running";
    // The sign is laid out for its screen: 1920x1080 at 320 points high.
    EXPECT_NEAR(t.lw.screen.platform.device->signBounds().width(), 1920 / 3.375, 1e-6);
    EXPECT_EQ(t.lw.screen.platform.device->signBounds().height(), 320);
    EXPECT_EQ(t.lw.screen.platform.device->screenBounds(), QSizeF(1000, 500)) << "the main screen keeps its own";
    EXPECT_EQ(t.lw.vc->tableView->frame().height(), 500);
    EXPECT_EQ(t.lw.vc->scrollingLabel->fontSize(), 350);

    // The pictures: the sign in its window, none of it in the main one.
    auto* glow = qobject_cast<platform::GlowText*>(
        findItem(t.signWindow()->contentItem(), named(QStringLiteral("scrollingLabelGlow"))));
    ASSERT_NE(glow, nullptr);
    for (int i = 0; i < 400 && t.lw.vc->scrollingLabel->center().x() > 300; ++i)
        t.lw.ticks(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return glow->tilesKept() > 0 && glow->tilesCurrent(); }, 10000));
    const QImage signPicture = t.signWindow()->grabWindow();
    ASSERT_EQ(signPicture.size(), t.sign->geometry().size());
    EXPECT_GT(pixelsOf(signPicture, kPink), 20000) << "the sign shows its text, scaled to its screen";
    const QImage mainPicture = t.lw.w()->grabWindow();
    EXPECT_LT(pixelsOf(mainPicture, kPink), 400) << "only the small previews";
    if (qEnvironmentVariableIsSet("LUMINO_SIGN_PICTURES")) {
        signPicture.save(qEnvironmentVariable("LUMINO_SIGN_PICTURES") + QStringLiteral("/two-screens-sign.png"));
        mainPicture.save(qEnvironmentVariable("LUMINO_SIGN_PICTURES") + QStringLiteral("/two-screens-main.png"));
    }

    // The main window is usable: a new text, then DISPLAY, shows it anew.
    t.lw.vc->subScrollingLabel->setText(QStringLiteral("World"));
    t.lw.vc->subScrollingLabel->sizeToFit();
    t.lw.click(QStringLiteral("displayButton"));
    EXPECT_EQ(t.lw.vc->scrollingLabel->text(), QStringLiteral("World"));
    EXPECT_TRUE(t.signShown());
    EXPECT_GT(t.lw.vc->scrollingLabel->x(), 1920 / 3.375) << "from its start, off the screen";

    // Escape in the main window leaves.
    QTest::keyClick(t.lw.w(), Qt::Key_Escape);
    EXPECT_FALSE(t.signShown());
    EXPECT_TRUE(t.lw.vc->scrollingLabel->isHidden());
    EXPECT_EQ(t.lw.screen.platform.device->signBounds(), QSizeF(1000, 500));
    EXPECT_EQ(t.lw.w()->geometry(), windowed);
}

TEST(SignScreen, AClickOnTheSignOrTheEndOfThePassLeaves)
{
    TwoScreens t;
    ASSERT_TRUE(t.ready);
    t.display();
    ASSERT_TRUE(t.signShown());
    const QPoint middle(t.signWindow()->width() / 2, t.signWindow()->height() / 2);
    QTest::mouseClick(t.signWindow(), Qt::LeftButton, {}, middle);
    EXPECT_FALSE(t.signShown());
    EXPECT_TRUE(t.lw.vc->touchButton_->isHidden());

    // Without loop, the end of the one pass leaves as before.
    t.lw.vc->loop->setOn(false);
    t.display();
    ASSERT_TRUE(t.signShown());
    for (int i = 0; i < 2000 && t.signShown(); ++i)
        t.lw.ticks(1);
    EXPECT_FALSE(t.signShown());
    EXPECT_TRUE(t.lw.vc->scrollingLabel->isHidden());

    // And again the next time.
    t.display();
    EXPECT_TRUE(t.signShown());
    QTest::keyClick(t.signWindow(), Qt::Key_Escape);
    EXPECT_FALSE(t.signShown()) << "Escape on the sign leaves too";
}

// The window's own screen, or a name no screen has: the sign covers the
// main window's screen as with one screen.
TEST(SignScreen, TheWindowsOwnScreenOrAnUnknownOneCoversTheMainWindow)
{
    for (const char* name : {"eDP-1", "NO-SUCH-SCREEN", ""}) {
        SCOPED_TRACE(name);
        TwoScreens t(QString::fromLatin1(name));
        ASSERT_TRUE(t.lw.loaded);
        t.lw.w()->setScreen(screenNamed(QStringLiteral("eDP-1")));
        t.display();
        EXPECT_FALSE(t.signShown());
        EXPECT_TRUE(t.lw.window.desktopWindow().isFullScreen());
        EXPECT_EQ(t.lw.vc->displayButton_->alpha(), 0) << "the main screen fades away";
        QTest::keyClick(t.lw.w(), Qt::Key_Escape);
        EXPECT_FALSE(t.lw.window.desktopWindow().isFullScreen());
    }
}

namespace {

struct ProgramRun {
    int status = -1;
    QString out, err;
};

// The real program on this test's screens.
ProgramRun runLumino(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(LUMINO_BINARY_DIR "/src/lumino"), arguments);
    ProgramRun r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace

TEST(SignScreen, ScreenHelpListsTheScreensAndAWrongNameIsRefusedWithTheList)
{
    const ProgramRun help = runLumino({QStringLiteral("--screen"), QStringLiteral("help")});
    EXPECT_EQ(help.status, 0) << help.err.toStdString();
    for (const char* line : {"eDP-1  1280x800 at 0,0", "HDMI-1  1920x1080 at 1280,0", "DP-1  2560x1080 at 3200,0",
                             "DP-2  3840x2160 at 5760,0"})
        EXPECT_TRUE(help.out.contains(QLatin1String(line))) << line << "\n" << help.out.toStdString();

    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const ProgramRun wrong = runLumino({QStringLiteral("--data-dir"), data.path(), QStringLiteral("--screen"), QStringLiteral("HDMI-9")});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.err.contains(QLatin1String("no screen is called \"HDMI-9\""))) << wrong.err.toStdString();
    EXPECT_TRUE(wrong.err.contains(QLatin1String("DP-1  2560x1080"))) << "with the list";
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("settings.json")))) << "refused before anything starts";
}

// With four screens the main screen offers the choice, beside the other
// controls, and a click on a screen's segment sends the next sign there.
TEST(SignScreen, TheChoiceInTheWindowSendsTheSignToTheClickedScreen)
{
    for (QSize size : {QSize(800, 400), QSize(1280, 800), QSize(1000, 1400)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        TwoScreens t{QString()};
        ASSERT_TRUE(t.ready);
        t.lw.w()->resize(size);
        QTest::qWait(0);
        lumino::ViewController* vc = t.lw.vc;
        ASSERT_FALSE(vc->signScreen->isHidden());
        // The window's own, then every screen in the platform's order.
        QStringList titles = vc->signScreen->titles();
        ASSERT_EQ(titles.size(), 5);
        EXPECT_EQ(titles.takeFirst(), QStringLiteral("Window"));
        titles.sort();
        EXPECT_EQ(titles, (QStringList{"DP-1", "DP-2", "HDMI-1", "eDP-1"}));
        const int hdmi = int(vc->signScreen->titles().indexOf(QStringLiteral("HDMI-1")));
        QQuickItem* row = t.lw.item(QStringLiteral("signScreen"));
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->isVisible());

        // Room of its own, inside the window.
        const QRectF window(QPointF(0, 0), t.lw.w()->size());
        const QStringList own{QStringLiteral("signScreen"), QStringLiteral("signScreenLabel")};
        for (const QString& name : own) {
            const QRectF r = t.lw.sceneRect(name);
            EXPECT_TRUE(window.contains(r)) << name.toStdString();
            for (const QString& other : t.lw.screen.ui.viewNames()) {
                platform::View* v = t.lw.screen.ui.view(other);
                QQuickItem* item = t.lw.item(other);
                if (own.contains(other) || !v || v->kind() == u"View" || !item || !item->isVisible()
                    || item->opacity() < 0.01 || other.startsWith(u"subScrolling") || other.startsWith(u"mini"))
                    continue;
                const QRectF both = r.intersected(t.lw.sceneRect(other));
                EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5)
                    << name.toStdString() << " overlaps " << other.toStdString();
            }
        }

        // A click on "HDMI-1" keeps it and sends the sign there.
        t.lw.clickSegment(QStringLiteral("signScreen"), hdmi, 5);
        EXPECT_EQ(vc->signScreen->selectedSegmentIndex(), hdmi);
        EXPECT_EQ(t.lw.screen.platform.settings->stringForKey(QStringLiteral("signScreen")), QStringLiteral("HDMI-1"));
        EXPECT_EQ(t.lw.window.desktopWindow().signScreen(), QStringLiteral("HDMI-1"));
        t.display();
        ASSERT_TRUE(t.signShown());
        EXPECT_EQ(t.signWindow()->screen(), screenNamed(QStringLiteral("HDMI-1")));
        QTest::keyClick(t.lw.w(), Qt::Key_Escape);
        EXPECT_FALSE(t.signShown());
        if (qEnvironmentVariableIsSet("LUMINO_SIGN_PICTURES"))
            t.lw.w()->grabWindow().save(QStringLiteral("%1/choice-%2x%3.png")
                                             .arg(qEnvironmentVariable("LUMINO_SIGN_PICTURES"))
                                             .arg(size.width())
                                             .arg(size.height()));
    }
}

namespace {

// A screen plugged in for one test, the way a platform plugin announces a
// monitor, and unplugged the same way.
class PluggedScreen final : public QPlatformScreen {
public:
    explicit PluggedScreen(QRect geometry) : geometry_(geometry) {}
    QRect geometry() const override { return geometry_; }
    int depth() const override { return 32; }
    QImage::Format format() const override { return QImage::Format_RGB32; }
    QString name() const override { return QStringLiteral("HDMI-2"); }
    QDpi logicalDpi() const override { return {96, 96}; }
    QDpi logicalBaseDpi() const override { return {96, 96}; }

private:
    QRect geometry_;
};

} // namespace

// Unplugging the screen that shows the sign ends display mode cleanly; the
// main window goes on as before.
TEST(SignScreen, UnpluggingTheSignsScreenLeavesDisplayMode)
{
    auto* plugged = new PluggedScreen(QRect(9600, 0, 1920, 1080));
    QWindowSystemInterface::handleScreenAdded(plugged);
    ASSERT_NE(screenNamed(QStringLiteral("HDMI-2")), nullptr);
    TwoScreens t(QStringLiteral("HDMI-2"));
    ASSERT_TRUE(t.ready);
    EXPECT_TRUE(t.lw.vc->signScreen->titles().contains(QStringLiteral("HDMI-2"))) << "offered once plugged in";
    t.lw.vc->signScreenChoice().choose(QStringLiteral("HDMI-2"));
    t.display();
    ASSERT_TRUE(t.signShown());
    ASSERT_EQ(t.signWindow()->screen(), screenNamed(QStringLiteral("HDMI-2")));

    QWindowSystemInterface::handleScreenRemoved(plugged); // deletes it
    EXPECT_EQ(screenNamed(QStringLiteral("HDMI-2")), nullptr);
    EXPECT_FALSE(t.signShown());
    EXPECT_TRUE(t.lw.vc->touchButton_->isHidden()) << "display mode is over";
    EXPECT_TRUE(t.lw.vc->scrollingLabel->isHidden());
    EXPECT_EQ(t.lw.screen.platform.device->signBounds(), QSizeF(1000, 500));
    // The choice forgets the screen but keeps it for when it is back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t.lw.vc->signScreen->titles().contains(QStringLiteral("HDMI-2")); }, 2000));
    EXPECT_EQ(t.lw.vc->signScreen->selectedSegmentIndex(), -1);
    // The next DISPLAY covers the main window's screen instead.
    t.display();
    EXPECT_FALSE(t.signShown());
    EXPECT_TRUE(t.lw.window.desktopWindow().isFullScreen());
    QTest::keyClick(t.lw.w(), Qt::Key_Escape);
    EXPECT_FALSE(t.lw.window.desktopWindow().isFullScreen());
}
