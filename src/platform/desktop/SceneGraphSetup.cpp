/*
 * Settles how Qt Quick draws and which font stands in for a missing Verdana. The backend choice
 * creates a trial OpenGL context, so it needs the application object, and it must come before the
 * first Quick window, when the graphics API becomes fixed.
 */
#include "SceneGraphSetup.h"

#include "platform/Log.h"

#include <QFont>
#include <QFontInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace platform {

void chooseSceneGraphBackend(Log& log)
{
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || qEnvironmentVariable("QT_QPA_PLATFORM") == u"offscreen")
        return;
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
    // An empty name means that no context could be created or made current; the other names are
    // Mesa's and similar CPU rasterizers.
    const bool software = renderer.isEmpty() || renderer.contains(u"llvmpipe", Qt::CaseInsensitive)
        || renderer.contains(u"softpipe", Qt::CaseInsensitive)
        || renderer.contains(u"Software Rasterizer", Qt::CaseInsensitive);
    if (software) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        log.write(lcDisplay(), QStringLiteral("drawing with Qt Quick's software renderer (OpenGL renderer: %1)")
                      .arg(renderer.isEmpty() ? QStringLiteral("none") : renderer));
    }
}

void useVerdanaLikeFace()
{
    const QString verdana = QStringLiteral("Verdana");
    // QFontInfo reports the family actually matched, so a different name means Verdana is not
    // installed.
    if (QFontInfo(QFont(verdana)).family() != verdana)
        QFont::insertSubstitution(verdana, QStringLiteral("DejaVu Sans"));
}

} // namespace platform
