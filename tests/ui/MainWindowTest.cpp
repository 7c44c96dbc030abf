/*
 * Checks that the QML window draws what the screen's model describes and passes input back to it.
 * Each test builds a Window, which loads the main screen, then the window over it, and keeps the
 * result in `loaded`; a test asserts that flag before it looks at any item. Items are looked up by
 * view name and compared with the model, or clicked to make a control send its action. The icon
 * test also changes the application-wide icon, so it puts that back at its end.
 */
#include "support/QuickItems.h"
#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "shell/MainWindow.h"
#include "platform/desktop/ApplicationIcon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(LuminoPlugin)

namespace {

// The real window on the offscreen platform, drawing the real description.
struct Window {
    Window() : window(*screen.platform.services, screen.screen, alerts, lumino::MainWindow::FullScreen::ServicesOwn)
    {
        screen.load();
        loaded = window.load();
    }
    // Items are found by their view's name through the visual tree.
    QQuickItem* item(const QString& name) const { return findItem(window.window()->contentItem(), named(name)); }
    // The window is constructed from screen and alerts, so both stand before it: members are built
    // in this order and destroyed in reverse.
    MainScreenHarness screen;
    platform::DesktopAlertPresenter alerts;
    lumino::MainWindow window;
    bool loaded = false;
};

} // namespace

TEST(MainWindow, LoadsWithoutInterfaceErrorsAndDrawsEveryControl)
{
    Window w;
    ASSERT_TRUE(w.loaded);
    // A single logged line fails the test, but ADD_FAILURE carries on, so one run reports them
    // all.
    for (const QString& line : w.screen.platform.log.lines)
        ADD_FAILURE() << line.toStdString();
    for (const QString& name : w.screen.ui.viewNames()) {
        QQuickItem* item = w.item(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        const QRectF frame = w.screen.ui.view(name)->frame();
        EXPECT_EQ(QRectF(item->x(), item->y(), item->width(), item->height()), frame) << name.toStdString();
    }
}

TEST(MainWindow, TheScreenFollowsTheModel)
{
    Window w;
    ASSERT_TRUE(w.loaded);
    auto* c = w.screen.controller;
    c->infoButton->setHidden(true);
    c->tableView->setFrame(QRectF(0, 0, 290, 414));
    // No events are processed between the changes and the checks, so the items must follow the
    // model at once.
    QQuickItem* info = w.item(QStringLiteral("infoButton"));
    QQuickItem* table = w.item(QStringLiteral("tableView"));
    EXPECT_FALSE(info->isVisible());
    EXPECT_EQ(table->width(), 290);
}

TEST(MainWindow, AClickOnAButtonSendsItsAction)
{
    Window w;
    ASSERT_TRUE(w.loaded);
    auto* c = w.screen.controller;
    int taps = 0;
    QObject::connect(c->rateButton, &platform::Control::actionSent, [&] { ++taps; });
    w.window.window()->show();
    QQuickItem* rate = w.item(QStringLiteral("rateButton"));
    // The centre is worked out in the button's own coordinates and mapped to the scene, because
    // mouseClick expects a position in the window.
    const QPointF centre = rate->mapToScene(QPointF(rate->width() / 2, rate->height() / 2));
    QTest::mouseClick(w.window.window(), Qt::LeftButton, {}, centre.toPoint());
    EXPECT_EQ(taps, 1);
}

// The title bar and the task switcher show Lumino's icon, from the bundled
// pictures, in every size a desktop asks for.
// Whether the application set its icon first (as the app does) or not.
TEST(MainWindow, ShowsTheAppIconInEverySize)
{
    for (const bool applicationIcon : {false, true}) {
        SCOPED_TRACE(applicationIcon ? "the application's icon set" : "no application icon");
        // QWindow::icon() falls back to the application's icon, so the pass with an empty one
        // shows that the window has its own.
        QGuiApplication::setWindowIcon(applicationIcon ? platform::applicationIcon() : QIcon());
        Window w;
        ASSERT_TRUE(w.loaded);
        const QIcon icon = w.window.window()->icon();
        ASSERT_FALSE(icon.isNull());
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            SCOPED_TRACE(size);
            EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
            EXPECT_EQ(icon.pixmap(QSize(size, size)).size(), QSize(size, size));
        }
    }
    QGuiApplication::setWindowIcon(QIcon());
}
