// The "Remote" sheet through the real QML, offscreen: reached from the info
// screen, it shows the pairing address as text and as a QR code that a
// decoder reads back from the drawn window, and "New pairing" makes a new
// token; with the page off, it says how to turn it on.

#include "remote/RecordingGestures.h"
#include "support/QuickItems.h"
#include "support/TestPlatform.h"
#include "support/WindowInput.h"

#include "shell/MainWindow.h"
#include "shell/WebConnection.h"
#include "info/FlipsideViewController.h"
#include "mainscreen/MainScreen.h"
#include "mainscreen/ViewController.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "platform/desktop/PairingViewController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// The QML module is linked statically. Without this reference the linker may drop its plugin, and
// the QML types would then be unknown at run time.
Q_IMPORT_QML_PLUGIN(LuminoPlugin)

namespace {

// Handling one event can post another, so a single pass is not enough. Five passes do not wait for
// slower work such as an image that loads in the background; drawn() has its own wait for that.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// What zbarimg reads in `image`; empty when it finds no code.
QString decodeQr(const QImage& image)
{
    // The folder and the picture in it are removed when the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    image.save(path);
    QProcess zbar;
    // With --raw the decoder prints the content alone, without the name of the code type before
    // it.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    // This is also false when the program could not be started. The empty result then fails the
    // comparison with the address.
    if (!zbar.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// Each test calls open() first, which builds the window and walks to the sheet; visible() and
// drawn() need that window.
class PairingSheet : public ::testing::Test {
protected:
    // An address to listen on turns the page on, and nullopt leaves it off. The function returns
    // void because the ASSERT macros require it.
    void open(const std::optional<QString>& listen)
    {
        services = std::make_unique<platform::Platform>(platform::Platform{
            *tp.runLoop, *tp.settings, *tp.files, *tp.bundle, tp.log, *tp.device, tp.application, tp.sound, alerts,
            tp.screens, tp.network, tp.mail, tp.pasteboard, tp.social});
        // The screen loads first, because the web connection is given its controller.
        ASSERT_TRUE(screen.load(*services));
        web = std::make_unique<lumino::WebConnection>(tp.dataDir(), listen, gestures, *screen.controller(),
                                                      *tp.runLoop, tp.log);
        // The pairing can be set only now that the connection exists, and it is set before the
        // window loads.
        services->remotePairing = web.get();
        window = std::make_unique<lumino::MainWindow>(*services, screen, alerts,
                                                      lumino::MainWindow::FullScreen::ServicesOwn);
        ASSERT_TRUE(window->load()) << tp.log.lines.join(u'\n').toStdString();
        window->window()->show();
        settle();
        // The info button's action is called directly, while the Remote button below gets a real
        // click in the window.
        screen.controller()->infoButtonPressed(nullptr);
        settle();
        QQuickItem* remote = visible("remoteButton");
        ASSERT_NE(remote, nullptr);
        clickItem(window->window(), remote);
        settle();
        ASSERT_EQ(tp.screens.top()->screenName(), QStringLiteral("Remote"));
        ASSERT_NE(visible("pairingSheet"), nullptr);
    }
    // Takes things down in the reverse order of open(): the window while the services and the
    // connection still exist, then the connection while the controller it was given still exists.
    void TearDown() override
    {
        window.reset();
        web.reset();
        tp.screens.setRoot(nullptr);
    }
    // An item that exists but is hidden gives nullptr as well, which the test with the page off
    // relies on.
    QQuickItem* visible(const char* name)
    {
        return findItem(window->window()->contentItem(), named(QString::fromLatin1(name)), Visibility::VisibleOnly);
    }
    // What `item` (the code's image) draws once its picture has loaded:
    // a data address loads asynchronously.
    QImage drawn(QQuickItem* item)
    {
        // The wait is bounded. If the picture does not load in time the window is grabbed as it
        // is, and the decoder finds no code.
        QDeadlineTimer deadline(30000);
        while (item->property("status").toInt() != 1 /* Image.Ready */ && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        settle();
        const QImage shot = window->window()->grabWindow();
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const double dpr = shot.devicePixelRatio();
        // The item's box is in logical units and the grab in device pixels. At a ratio of 2, a box
        // of 200 by 200 at (100, 50) becomes 400 by 400 at (200, 100), and the margin of 8 makes
        // it 416 by 416 at (192, 92). The margin keeps some of the surroundings, since a decoder
        // needs a quiet border around the code.
        return shot.copy(QRectF(box.topLeft() * dpr, box.size() * dpr).toAlignedRect().adjusted(-8, -8, 8, 8));
    }
    void screenshot(const QString& name)
    {
        // Without the variable no picture is written, so a normal run leaves no files behind.
        const QString folder = qEnvironmentVariable("LUMINO_SCREENSHOT_DIR");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            window->window()->grabWindow().save(folder + u'/' + name + QStringLiteral(".png"));
    }

    // Members are destroyed from last to first, so the window, the connection and the screen go
    // before the services and the test platform they were built on.
    TestPlatform tp;
    platform::DesktopAlertPresenter alerts;
    RecordingGestures gestures;
    std::unique_ptr<platform::Platform> services;
    lumino::MainScreen screen;
    std::unique_ptr<lumino::WebConnection> web;
    std::unique_ptr<lumino::MainWindow> window;
};

} // namespace

TEST_F(PairingSheet, ShowsTheAddressAsTextAndAsACodeThatReadsBackAndMakesANewPairing)
{
    // A missing decoder fails the test instead of skipping it, so the check of the code cannot
    // drop out unnoticed.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_FAIL() << "zbarimg is not installed (scripts/packages.txt lists zbar-tools)";
    // Port 0 lets the system pick a free one, so tests can run side by side. The address is
    // therefore compared only up to the colon before the port.
    open(QStringLiteral("127.0.0.1:0"));
    ASSERT_TRUE(web->isRunning()) << tp.log.lines.join(u'\n').toStdString();
    const QString address = web->pairingAddress();
    ASSERT_TRUE(address.startsWith(QStringLiteral("http://127.0.0.1:"))) << address.toStdString();
    QString error;
    // The token stands in the fragment, which a browser does not send with its request. It is
    // compared with the one read from the data folder, so the address must carry the stored token.
    ASSERT_TRUE(address.endsWith(QStringLiteral("/#token=") + QString::fromLatin1(*lumino::WebConnection::token(tp.dataDir(), &error))));

    QQuickItem* text = visible("pairingAddress");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->property("text").toString(), address);
    QQuickItem* code = visible("pairingCode");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(decodeQr(drawn(code)), address);
    screenshot(QStringLiteral("remote-sheet"));

    clickItem(window->window(), visible("pairingNew"));
    settle();
    const QString renewed = web->pairingAddress();
    EXPECT_NE(renewed, address);
    EXPECT_TRUE(renewed.endsWith(QString::fromLatin1(*lumino::WebConnection::token(tp.dataDir(), &error))));
    // The items found before the click are used again, so the open sheet has to update them in
    // place.
    EXPECT_EQ(text->property("text").toString(), renewed);
    EXPECT_EQ(decodeQr(drawn(code)), renewed);
    EXPECT_TRUE(visible("pairingStatus")->property("text").toString().contains(QStringLiteral("lost access")));
    // The part after the last equals sign is the new token, which must not reach the log.
    EXPECT_FALSE(tp.log.contains(renewed.section(u'=', -1)));

    clickItem(window->window(), visible("pairingDone"));
    settle();
    EXPECT_EQ(tp.screens.top()->screenName(), QStringLiteral("FlipSide"));
}

TEST_F(PairingSheet, WithThePageOffSaysHowToTurnItOn)
{
    open(std::nullopt);
    // The sheet itself still opens with the page off; only the code and the button for a new
    // pairing are not shown.
    EXPECT_EQ(visible("pairingCode"), nullptr);
    EXPECT_EQ(visible("pairingNew"), nullptr);
    QQuickItem* status = visible("pairingStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->property("text").toString().contains(QStringLiteral("--web 8088")));
    screenshot(QStringLiteral("remote-sheet-off"));
}
