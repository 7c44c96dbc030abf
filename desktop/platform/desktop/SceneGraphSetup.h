#pragma once
// Choices made once, before the window exists, so the sign draws well on
// the machine it runs on.
//
//   QGuiApplication app(argc, argv);
//   platform::chooseSceneGraphBackend(log);
//   platform::useVerdanaLikeFace();

#include <QString>

#include <functional>

namespace platform {

class Log;

// Where OpenGL is rendered in software (llvmpipe, softpipe), Qt Quick's own
// software backend costs several times less CPU: switch to it. A backend
// chosen through QT_QUICK_BACKEND is left alone.
void chooseSceneGraphBackend(Log& log);

// The choice: without a GPU render node OpenGL can only draw in software,
// and `openGLRenderer` (OpenGL's renderer name, empty without OpenGL) is not
// asked: asking loads the software rasterizer (LLVM, some 50 MB resident)
// and takes tens of milliseconds of the start for nothing.
bool drawsInSoftware(bool hasRenderNode, const std::function<QString()>& openGLRenderer);

// Qt Quick's software backend, with Qt's raster drawing kept to one helper
// thread instead of one per core, and a window's request to draw handed on
// at once (its frame clock waits for the beat).
void useSoftwareRenderer();

// The display labels ask for "Verdana"; where no face of that name is
// installed, it is drawn with DejaVu Sans, a face of the same proportions.
void useVerdanaLikeFace();

} // namespace platform
