#include "platform/desktop/SceneGraphSetup.h"

#include <QQuickWindow>
#include <QThreadPool>

#include <gtest/gtest.h>

// Where OpenGL is drawn in software, the window draws with Qt Quick's
// software backend, and Qt's raster drawing (which splits large blends
// across the global pool) wakes one helper thread, not one per core; a
// request to draw is handed on without the platform's wait (the frame clock
// paces the frames), unless the environment asks for a wait.
TEST(SceneGraphSetup, TheSoftwareRendererDrawsOnOneHelperThread)
{
    const QByteArray idle = qgetenv("QT_QPA_UPDATE_IDLE_TIME");
    const bool idleSet = qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME");
    qunsetenv("QT_QPA_UPDATE_IDLE_TIME");
    QThreadPool::globalInstance()->setMaxThreadCount(8);
    platform::useSoftwareRenderer();
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
    EXPECT_EQ(QThreadPool::globalInstance()->maxThreadCount(), 1);
    EXPECT_EQ(qgetenv("QT_QPA_UPDATE_IDLE_TIME"), "0");

    qputenv("QT_QPA_UPDATE_IDLE_TIME", "7");
    platform::useSoftwareRenderer();
    EXPECT_EQ(qgetenv("QT_QPA_UPDATE_IDLE_TIME"), "7") << "what the environment says stays";

    if (idleSet)
        qputenv("QT_QPA_UPDATE_IDLE_TIME", idle);
    else
        qunsetenv("QT_QPA_UPDATE_IDLE_TIME");
}

// Without a GPU render node OpenGL is not even asked (asking loads the
// software rasterizer into the process); with one, its renderer decides.
TEST(SceneGraphSetup, OpenGLIsAskedOnlyWhereAGpuCouldDraw)
{
    struct Case {
        bool renderNode;
        QString renderer;
        bool software;
    };
    const Case cases[] = {
        {false, QStringLiteral("AMD Radeon RX 6600"), true},
        {true, QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)"), true},
        {true, QStringLiteral("softpipe"), true},
        {true, QStringLiteral("Software Rasterizer"), true},
        {true, QString(), true}, // no OpenGL at all
        {true, QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer.toStdString());
        int asked = 0;
        EXPECT_EQ(platform::drawsInSoftware(c.renderNode,
                                            [&] {
                                                ++asked;
                                                return c.renderer;
                                            }),
                  c.software);
        EXPECT_EQ(asked, c.renderNode ? 1 : 0);
    }
}
