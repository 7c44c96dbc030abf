#pragma once
// The real main window after start-up, offscreen, with the desktop's own
// full-screen service, so display mode and resizing lay the screen out again
// as the app does; fades move only on a virtual clock.
//
//   LiveWindow lw(QStringLiteral("iPad"));
//   lw.click(QStringLiteral("displayButton"));
//   QRectF r = lw.sceneRect(QStringLiteral("matrix"));

#include "support/AnimationClock.h"
#include "support/QuickItems.h"
#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "shell/MainWindow.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

struct LiveWindow {
    explicit LiveWindow(const QString& model = QStringLiteral("iPod touch"))
        : screen(model), window(*screen.platform.services, screen.screen, alerts)
    {
        screen.load();
        vc = screen.controller;
        loaded = window.load();
        if (!loaded)
            return;
        screen.screen.start();
        window.window()->show();
        loaded = QTest::qWaitForWindowExposed(window.window());
        // After the window: its render loop installs a clock of its own.
        fades.emplace();
    }
    QQuickWindow* w() const { return window.window(); }
    QQuickItem* item(const QString& name) const { return findItem(w()->contentItem(), named(name)); }
    // A click at `at` (0..1 of the item's width and height) of the named item.
    void click(const QString& name, QPointF at = {0.5, 0.5}) const
    {
        QQuickItem* i = item(name);
        ASSERT_NE(i, nullptr) << name.toStdString();
        const QPointF p = i->mapToScene(QPointF(i->width() * at.x(), i->height() * at.y()));
        QTest::mouseClick(w(), Qt::LeftButton, {}, p.toPoint());
    }
    void clickSegment(const QString& name, int index, int count) const
    {
        click(name, QPointF((index + 0.5) / count, 0.5));
    }
    // The item's rectangle in window coordinates.
    QRectF sceneRect(const QString& name) const
    {
        QQuickItem* i = item(name);
        return i ? i->mapRectToScene(QRectF(0, 0, i->width(), i->height())) : QRectF();
    }
    void ticks(int n)
    {
        for (int k = 0; k < n; ++k)
            screen.platform.clock().advanceBy(std::chrono::milliseconds(10));
    }

    MainScreenHarness screen;
    platform::DesktopAlertPresenter alerts;
    lumino::MainWindow window;
    lumino::ViewController* vc = nullptr;
    bool loaded = false;
    std::optional<AnimationClock> fades; // every fade moves only on this clock
};

// The average colour of `area` in `image`.
inline QColor meanColour(const QImage& image, const QRect& area)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    const QRect a = area.intersected(image.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x, ++n) {
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

