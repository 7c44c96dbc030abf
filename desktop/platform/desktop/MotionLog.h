#pragma once
// A record of motion for the whole-process benchmark, written only when
// LUMINO_MOTION_LOG names a file. One line per event, times in nanoseconds
// on the steady clock:
//   tick  T NAME X      a label's model position changed (one per tick)
//   frame T NAME X      a label was drawn with its left edge at scene x X
//   swap  T             the window presented a frame
//   tile  T NAME I      tile I of a display label's drawing arrived from the worker
//   band  T W H         the band drawn in one pass with the grid is now W x H pixels
//   beat  T             the GUI thread's run loop turned (every 5 ms when idle; a
//                       longer gap is a stall); only when LUMINO_MOTION_BEATS is
//                       set too, since the beats' own timer wakes the program 200
//                       times a second, which a CPU figure must not count
// Lines are buffered and written from whichever thread draws; cheap enough
// not to change what it measures, and nothing at all when off.

#include <QtGlobal>

class QObject;

namespace platform::motionlog {

// True when the environment asked for the log.
bool enabled();
void tick(const char* name, double x);
void frame(const char* name, double x);
void swap();
void tile(const char* name, int index);
void band(int width, int height);
// Starts the beats on the calling thread's run loop, for as long as `owner`
// lives, when the environment asked for them.
void beatWhileAlive(QObject* owner);

} // namespace platform::motionlog
