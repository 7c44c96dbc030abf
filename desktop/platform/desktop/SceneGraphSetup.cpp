#include "SceneGraphSetup.h"

#include "platform/Log.h"

#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThreadPool>

#include <functional>

namespace platform {

bool drawsInSoftware(bool hasRenderNode, const std::function<QString()>& openGLRenderer)
{
    if (!hasRenderNode)
        return true;
    const QString renderer = openGLRenderer();
    return renderer.isEmpty() || renderer.contains(u"llvmpipe", Qt::CaseInsensitive)
        || renderer.contains(u"softpipe", Qt::CaseInsensitive)
        || renderer.contains(u"Software Rasterizer", Qt::CaseInsensitive);
}

namespace {

// A GPU that draws for unprivileged programs shows as a DRM render node.
bool hasRenderNode()
{
#ifdef Q_OS_LINUX
    return !QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty();
#else
    return true; // unknown: ask OpenGL
#endif
}

QString openGLRenderer()
{
    QOpenGLContext context;
    QString renderer;
    if (context.create()) {
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (context.makeCurrent(&surface)) {
            renderer = QString::fromLatin1(
                reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER)));
            context.doneCurrent();
        }
    }
    return renderer;
}

} // namespace

void chooseSceneGraphBackend(Log& log)
{
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || qEnvironmentVariable("QT_QPA_PLATFORM") == u"offscreen")
        return;
    QString renderer = QStringLiteral("not asked: no GPU render node");
    const bool software = drawsInSoftware(hasRenderNode(), [&] {
        renderer = openGLRenderer();
        return renderer;
    });
    if (software) {
        useSoftwareRenderer();
        log.write(lcDisplay(), QStringLiteral("drawing with Qt Quick's software renderer (OpenGL renderer: %1)")
                      .arg(renderer.isEmpty() ? QStringLiteral("none") : renderer));
    }
}

void useSoftwareRenderer()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Qt's raster drawing splits each large fill and blend across the global
    // thread pool, one task per 64 rows: a dozen threads woken several times
    // a frame cost more in hand-offs than the split saves, and on a busy
    // machine each wake-up may come late and hold the frame. One helper
    // thread draws the parts in turn. (Nothing of ours uses that pool.)
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // The frame clock holds each request to draw until the screen's next
    // beat, so the platform's own wait of 5 ms before it hands a request on
    // only adds a wake-up to every frame: it is handed on at once, unless the
    // environment says otherwise. (Read when a window first asks to draw.)
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
}

void useVerdanaLikeFace()
{
    const QString verdana = QStringLiteral("Verdana");
    if (QFontInfo(QFont(verdana)).family() != verdana)
        QFont::insertSubstitution(verdana, QStringLiteral("DejaVu Sans"));
}

} // namespace platform
