// The sign drawn through OpenGL (Mesa's llvmpipe on a virtual X display), or
// through Vulkan (Mesa's lavapipe) where QSG_RHI_BACKEND=vulkan asks for it,
// looks like the sign drawn by Qt Quick's software renderer: the same frame
// of the same message is drawn once each way, each in a process of its own
// (the renderer is chosen once per process), and the two pictures are
// compared with a tolerance for the rasterizers' edges.

#include "ui/LiveWindow.h"

#include "GlowText.h"
#include "platform/controls/Label.h"
#include "platform/controls/SegmentedControl.h"
#include "platform/controls/Slider.h"

#include <QProcess>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QVulkanFunctions>
#include <QVulkanInstance>

namespace {

const QColor kPink = QColor::fromHsvF(325 / 359.0, 1, 1);
const QColor kBlue = QColor::fromHsvF(235 / 359.0, 1, 1);

// One frame of display mode: two lines, the grid `grid`, 90 ticks after the
// lines began to move.
QImage signFrame(int grid, QString* failure)
{
    LiveWindow lw;
    if (!lw.loaded) {
        *failure = QStringLiteral("the window did not load");
        return {};
    }
    lumino::ViewController* vc = lw.vc;
    vc->matrix->setSelectedSegmentIndex(grid);
    vc->textSpeed->userSetValue(5);
    vc->textSpeed2->userSetValue(3);
    const std::pair<platform::Label*, std::pair<QString, QColor>> lines[] = {
        {vc->subScrollingLabel, {QStringLiteral("Hello"), kPink}},
        {vc->subScrollingLabel2, {QStringLiteral("World"), kBlue}}};
    for (const auto& [label, look] : lines) {
        label->setText(look.first);
        label->setTextColor(look.second);
        label->sizeToFit();
    }
    lw.click(QStringLiteral("displayButton"));
    if (!QTest::qWaitFor([&] { return lw.w()->size() == QSize(1280, 800); }, 5000)) {
        *failure = QStringLiteral("not full screen");
        return {};
    }
    QQuickItem* faded = lw.item(QStringLiteral("displayButton"));
    lw.fades->advanceBy(0.6);
    if (!faded || !QTest::qWaitFor([&] { return faded->opacity() == 0; }, 5000)) {
        *failure = QStringLiteral("the main screen did not fade");
        return {};
    }
    lw.ticks(70 + 90);
    for (const QString& name : {QStringLiteral("scrollingLabelGlow"), QStringLiteral("scrollingLabel2Glow")}) {
        auto* glow = qobject_cast<platform::GlowText*>(lw.item(name));
        if (!glow || !QTest::qWaitFor([&] { return glow->tilesKept() > 0 && glow->tilesCurrent() && !glow->moving(); }, 10000)) {
            *failure = name + QStringLiteral(" did not draw");
            return {};
        }
    }
    const QSGRendererInterface* renderer = lw.w()->rendererInterface();
    const QSGRendererInterface::GraphicsApi api = renderer ? renderer->graphicsApi() : QSGRendererInterface::Unknown;
    std::printf("[gpu] drawn by %s\n", api == QSGRendererInterface::OpenGL     ? "OpenGL"
                                       : api == QSGRendererInterface::Vulkan   ? "Vulkan"
                                       : api == QSGRendererInterface::Software ? "software"
                                                                               : "other");
    return lw.w()->grabWindow().convertToFormat(QImage::Format_RGB32);
}

// Why Vulkan cannot draw here, or an empty string when it can: an instance
// and at least one device that draws.
QString noVulkan()
{
    QVulkanInstance instance;
    if (!instance.create())
        return QStringLiteral("no Vulkan instance (VkResult %1): the Vulkan loader or a driver is missing")
            .arg(int(instance.errorCode()));
    uint32_t devices = 0;
    instance.functions()->vkEnumeratePhysicalDevices(instance.vkInstance(), &devices, nullptr);
    return devices ? QString() : QStringLiteral("a Vulkan instance but no device");
}

} // namespace

TEST(GpuPath, TheSignThroughOpenGLOrVulkanLooksAsInTheSoftwarePath)
{
    const QString reference = qEnvironmentVariable("LUMINO_SOFTWARE_REFERENCE");
    const int grids[] = {0, 1, 2};
    if (!reference.isEmpty()) {
        // The software half, in a process of its own.
        for (int grid : grids) {
            QString failure;
            const QImage frame = signFrame(grid, &failure);
            ASSERT_FALSE(frame.isNull()) << failure.toStdString();
            ASSERT_TRUE(frame.save(QStringLiteral("%1-%2.png").arg(reference).arg(grid)));
        }
        return;
    }
    const bool vulkan = qEnvironmentVariable("QSG_RHI_BACKEND") == u"vulkan";
    if (vulkan) {
        const QString why = noVulkan();
        if (!why.isEmpty())
            GTEST_SKIP() << "Vulkan cannot draw on this machine: " << why.toStdString();
    }
    ASSERT_EQ(QQuickWindow::graphicsApi(), vulkan ? QSGRendererInterface::Vulkan : QSGRendererInterface::OpenGL)
        << "run with QT_QUICK_BACKEND=rhi";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString base = tmp.filePath(QStringLiteral("software"));
    QProcess software;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    env.insert(QStringLiteral("LUMINO_SOFTWARE_REFERENCE"), base);
    software.setProcessEnvironment(env);
    software.setProcessChannelMode(QProcess::ForwardedChannels);
    software.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=GpuPath.*")});
    ASSERT_TRUE(software.waitForFinished(120000));
    ASSERT_EQ(software.exitCode(), 0) << "the software half failed";

    for (int grid : grids) {
        SCOPED_TRACE("grid " + std::to_string(grid));
        QString failure;
        const QImage expected(QStringLiteral("%1-%2.png").arg(base).arg(grid));
        ASSERT_FALSE(expected.isNull());
        const QImage gpu = signFrame(grid, &failure);
        ASSERT_FALSE(gpu.isNull()) << failure.toStdString();
        ASSERT_EQ(gpu.size(), expected.size());

        // Edges of glyphs, glow and grid may fall a step apart; nothing else.
        long long total = 0;
        int apart = 0, lit = 0;
        for (int y = 0; y < gpu.height(); ++y) {
            const QRgb* a = reinterpret_cast<const QRgb*>(gpu.constScanLine(y));
            const QRgb* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
            for (int x = 0; x < gpu.width(); ++x) {
                const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                        std::abs(qBlue(a[x]) - qBlue(b[x]))});
                total += d;
                apart += d > 32;
                lit += qGray(b[x]) > 40;
            }
        }
        const double pixels = double(gpu.width()) * gpu.height();
        std::printf("[gpu] grid %d: mean difference %.3f, %d pixels more than 32 apart (%.3f%%), %d lit\n", grid,
                    total / pixels, apart, 100.0 * apart / pixels, lit);
        EXPECT_GT(lit, 20000) << "the sign is drawn";
        EXPECT_LT(total / pixels, 1.5);
        EXPECT_LT(apart, pixels * 0.005);
        if (qEnvironmentVariableIsSet("LUMINO_SIGN_PICTURES")) {
            gpu.save(QStringLiteral("%1/gpu-%2.png").arg(qEnvironmentVariable("LUMINO_SIGN_PICTURES")).arg(grid));
            expected.save(QStringLiteral("%1/software-%2.png").arg(qEnvironmentVariable("LUMINO_SIGN_PICTURES")).arg(grid));
        }
    }
}
