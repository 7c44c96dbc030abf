// Quitting keeps the colour just chosen: in the real window, by Ctrl+Q, by
// closing the window and by SIGTERM, with the delegate wired to the end of
// the app as main.cpp wires it.

#include "support/QuickItems.h"
#include "support/TestPlatform.h"

#include "app/AppDelegate.h"
#include "mainscreen/ViewController.h"
#include "platform/controls/Slider.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "shell/MainWindow.h"
#include "platform/desktop/TerminationWatcher.h"
#include "settings/SettingsKeys.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

Q_IMPORT_QML_PLUGIN(LuminoPlugin)

namespace {

struct QuittingWindow {
    QuittingWindow()
        : delegate(*screen.platform.services), termination(screen.platform.log),
          window(*screen.platform.services, screen.screen, alerts, lumino::MainWindow::FullScreen::ServicesOwn)
    {
        QObject::connect(&termination, &platform::TerminationWatcher::willTerminate, &delegate,
                         &lumino::AppDelegate::applicationWillTerminate);
        screen.start();
        loaded = window.load();
    }
    QQuickItem* item(const QString& name) const { return findItem(window.window()->contentItem(), named(name)); }

    // Runs the event loop as main does, `quit` once it runs; false when the
    // loop had to be ended from outside because `quit` did not end it.
    bool runUntilQuit(const std::function<void()>& quit)
    {
        bool stuck = false;
        QTimer::singleShot(0, quit);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            stuck = true;
            QCoreApplication::exit(1);
        });
        guard.start(20000);
        QCoreApplication::exec();
        return !stuck;
    }

    MainScreenHarness screen;
    lumino::AppDelegate delegate;
    platform::TerminationWatcher termination;
    platform::DesktopAlertPresenter alerts;
    lumino::MainWindow window;
    bool loaded = false;
};

struct QuitCase {
    const char* name;
    std::function<void(QuittingWindow&)> quit;
};

void PrintTo(const QuitCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuitKeepsTheColour : public ::testing::TestWithParam<QuitCase> {};

} // namespace

TEST_P(QuitKeepsTheColour, ChosenJustBefore)
{
    QuittingWindow w;
    ASSERT_TRUE(w.loaded);
    QQuickWindow* window = w.window.window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->requestActivate();

    // The user clicks a tenth of the way along line 1's colour slider.
    QQuickItem* slider = w.item(QStringLiteral("sliderColorText"));
    ASSERT_NE(slider, nullptr);
    const QPointF at = slider->mapToScene(QPointF(slider->width() / 10, slider->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, at.toPoint());
    const float chosen = w.screen.controller->sliderColorText->value();
    ASSERT_LT(chosen, 100.0f) << "the click did not move the slider";
    ASSERT_FALSE(w.screen.platform.reopenSettings()->hasObjectForKey(lumino::keys::sliderColorText))
        << "stored before quitting: this test would prove nothing";

    ASSERT_TRUE(w.runUntilQuit([&] { GetParam().quit(w); })) << GetParam().name << " did not quit";

    const auto stored = w.screen.platform.reopenSettings();
    EXPECT_EQ(stored->floatForKey(lumino::keys::sliderColorText), chosen);
    EXPECT_EQ(stored->floatForKey(lumino::keys::sliderColorText2), 235.0f);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, QuitKeepsTheColour,
    ::testing::Values(
        QuitCase{"Ctrl+Q",
                 [](QuittingWindow& w) { QTest::keyClick(w.window.window(), Qt::Key_Q, Qt::ControlModifier); }},
        // What the window manager's close button asks of the platform window.
        QuitCase{"closing the window", [](QuittingWindow& w) { w.window.window()->close(); }},
        QuitCase{"SIGTERM", [](QuittingWindow&) { std::raise(SIGTERM); }}),
    [](const ::testing::TestParamInfo<QuitCase>& info) {
        return std::string(info.index == 0 ? "CtrlQ" : info.index == 1 ? "ClosingTheWindow" : "Sigterm");
    });

TEST(TerminationWatcher, SaysOnceThatTheAppEndsAndLogsTheSignal)
{
    RecordingLog log;
    platform::TerminationWatcher termination(log);
    int told = 0;
    QObject::connect(&termination, &platform::TerminationWatcher::willTerminate, [&] { ++told; });
    bool stuck = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        stuck = true;
        QCoreApplication::exit(1);
    });
    guard.start(20000);
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QCoreApplication::exec();
    guard.stop();
    ASSERT_FALSE(stuck) << "SIGTERM did not end the event loop";
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("SIGTERM received"))) << log.lines.join('\n').toStdString();
    // A second run of the loop (a test's) does not tell again.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    EXPECT_EQ(told, 1);
}
