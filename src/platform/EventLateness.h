#pragma once
// How late the run loop delivered the timer firing being handled. What is
// timed by a firing (the motion shown on screen) uses the moment the firing
// was due, so it stays even when a busy loop delivers a tick a few
// milliseconds late.
//
//   const qint64 dueNs = platform::monotonicNs() - platform::eventLatenessNs();

#include <QtGlobal>

namespace platform {

// Nanoseconds the firing in progress on this thread came after its due
// time; 0 outside a firing.
qint64 eventLatenessNs();

// Nanoseconds on the steady clock.
qint64 monotonicNs();

// Marks the firing in progress as `latenessNs` late for as long as it lives.
class EventLateness {
public:
    explicit EventLateness(qint64 latenessNs);
    ~EventLateness();
    EventLateness(const EventLateness&) = delete;
    EventLateness& operator=(const EventLateness&) = delete;

private:
    qint64 previous_;
};

} // namespace platform
