#include "platform/desktop/SceneGraphSetup.h"

#include <QQuickWindow>
#include <QThreadPool>

#include <gtest/gtest.h>

// Where OpenGL is drawn in software, the window draws with Qt Quick's
// software backend, and Qt's raster drawing (which splits large blends
// across the global pool) wakes one helper thread, not one per core.
TEST(SceneGraphSetup, TheSoftwareRendererDrawsOnOneHelperThread)
{
    QThreadPool::globalInstance()->setMaxThreadCount(8);
    platform::useSoftwareRenderer();
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
    EXPECT_EQ(QThreadPool::globalInstance()->maxThreadCount(), 1);
}
