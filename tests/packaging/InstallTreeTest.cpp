// `cmake --install` into a fresh prefix: the binary, the .desktop entry, the
// icon in every hicolor size and the AppStream metadata land in their XDG
// places, and the desktop's own validators accept them.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

const QString kAppId = QStringLiteral("org.lumino.Lumino");

QString buildDir()
{
    return QStringLiteral(LUMINO_BINARY_DIR);
}

struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun run(const QString& program, const QStringList& arguments)
{
    ToolRun r;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        r.output = program + QStringLiteral(" is not installed (see scripts/packages.txt)");
        return r;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(path, arguments);
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

class InstallTreeTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix_ = new QTemporaryDir;
        installed_ = new ToolRun(run("cmake", {"--install", buildDir(), "--prefix", prefix_->path()}));
    }
    static void TearDownTestSuite()
    {
        delete installed_;
        delete prefix_;
    }
    void SetUp() override { ASSERT_EQ(installed_->exitCode, 0) << installed_->output.toStdString(); }

    static QString installed(const QString& relative) { return prefix_->path() + u'/' + relative; }

    static QTemporaryDir* prefix_;
    static ToolRun* installed_;
};

QTemporaryDir* InstallTreeTest::prefix_ = nullptr;
ToolRun* InstallTreeTest::installed_ = nullptr;

} // namespace

TEST_F(InstallTreeTest, PutsTheBinaryAndTheDesktopEntryInTheirPlaces)
{
    const QFileInfo binary(installed("bin/lumino"));
    EXPECT_TRUE(binary.isFile() && binary.isExecutable());

    const QString desktop = installed("share/applications/" + kAppId + ".desktop");
    ASSERT_TRUE(QFile::exists(desktop));
    QSettings entry(desktop, QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    EXPECT_EQ(entry.value("Type").toString(), "Application");
    EXPECT_EQ(entry.value("Name").toString(), "Lumino");
    EXPECT_EQ(entry.value("Exec").toString(), "lumino");
    EXPECT_EQ(entry.value("Icon").toString(), kAppId);

    const ToolRun valid = run("desktop-file-validate", {desktop});
    EXPECT_EQ(valid.exitCode, 0) << valid.output.toStdString();
    EXPECT_EQ(valid.output, QString());
}

TEST_F(InstallTreeTest, PutsTheIconInEveryHicolorSize)
{
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QString path = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId));
        SCOPED_TRACE(path.toStdString());
        const QImage icon(path);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
        // Transparent corners round the panel; a lit LED in the top left.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    }

    QFile svg(installed("share/icons/hicolor/scalable/apps/" + kAppId + ".svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), u"svg");
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

TEST_F(InstallTreeTest, PutsValidAppStreamMetadataThatNamesTheDesktopEntry)
{
    const QString metainfo = installed("share/metainfo/" + kAppId + ".metainfo.xml");
    QFile file(metainfo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("<id>" + kAppId + "</id>"));
    EXPECT_TRUE(text.contains("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"));
    EXPECT_TRUE(text.contains("<binary>lumino</binary>"));
    EXPECT_TRUE(text.contains("<release version=\"" LUMINO_BUNDLE_VERSION "\""));

    const ToolRun valid = run("appstreamcli", {"validate", "--no-net", metainfo});
    EXPECT_EQ(valid.exitCode, 0) << valid.output.toStdString();
}
