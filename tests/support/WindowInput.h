#pragma once
// Mouse input sent straight to a window, for interface tests.
//
//   clickItem(window, button);                       // a click at its centre
//   clickAt(window, palette, QPointF(12, 20));       // a click at a point of the item
//   sendMouse(window, QEvent::MouseMove, at, Qt::LeftButton);   // one step of a drag

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

// One mouse event. Presses are far apart in event time, so no two clicks of
// a test make a double click; the steps of a drag follow each other closely.
inline void sendMouse(QQuickWindow* window, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    static quint64 eventTime = 0;
    eventTime += type == QEvent::MouseButtonPress ? 10000 : 16;
    QMouseEvent event(type, at, at, window->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    event.setTimestamp(eventTime);
    QCoreApplication::sendEvent(window, &event);
}

// A press and release at `local` in `item`. A frame is drawn first, so the
// layouts have placed the item.
inline void clickAt(QQuickWindow* window, QQuickItem* item, QPointF local)
{
    window->grabWindow();
    const QPointF at = item->mapToScene(local);
    sendMouse(window, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

inline void clickItem(QQuickWindow* window, QQuickItem* item)
{
    clickAt(window, item, QPointF(item->width() / 2, item->height() / 2));
}

// A drag across `item` from its right part to the left, in small steps as a
// hand does: a row swiped open to its Delete button. A frame is drawn first.
inline void swipeLeft(QQuickWindow* window, QQuickItem* item)
{
    window->grabWindow();
    const QPointF start = item->mapToScene(QPointF(item->width() - 20, item->height() / 2));
    sendMouse(window, QEvent::MouseButtonPress, start, Qt::LeftButton);
    QPointF at = start;
    for (int step = 0; step < 15; ++step) {
        at.rx() -= 10;
        sendMouse(window, QEvent::MouseMove, at, Qt::LeftButton);
    }
    sendMouse(window, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QCoreApplication::processEvents();
}
