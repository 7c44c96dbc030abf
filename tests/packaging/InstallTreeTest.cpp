// `cmake --install` into a fresh prefix: the binary, the .desktop entry, the
// icon in every hicolor size, the AppStream metadata, the man page and the bash
// completion land in their XDG places, and the desktop's own validators accept them.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// A single `cmake --install` serves the whole suite: it fills a temporary prefix once, SetUp()
// fails each test if that step failed, and the tests then read what lies below the prefix. Outside
// tools go through run(), which turns a missing tool, a timeout and a crash alike into exit code
// -1. Where a format has its own validator, a test checks chosen contents itself and leaves the
// rest to that tool. LUMINO_BINARY_DIR, LUMINO_SOURCE_DIR and LUMINO_BUNDLE_VERSION must be
// defined as string literals when this is compiled.
const QString kAppId = QStringLiteral("org.lumino.Lumino");

QString buildDir()
{
    return QStringLiteral(LUMINO_BINARY_DIR);
}

struct ToolRun {
    // Stays -1 unless the tool ran and ended normally; a normal exit on Unix gives 0 to 255, so
    // the two cannot be confused.
    int exitCode = -1;
    QString output;
};

// Reports failure only through the result, never as a test failure, so the caller has to check
// exitCode.
ToolRun run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    ToolRun r;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        r.output = program + QStringLiteral(" is not installed (see scripts/packages.txt)");
        return r;
    }
    QProcess p;
    // Standard error lands in the same text as standard output, so a test that expects empty
    // output also catches warnings.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(path, arguments);
    p.write(input);
    // Ends the tool's standard input; without this, one that reads to end of file would wait until
    // the timeout.
    p.closeWriteChannel();
    // Also false when the process could not start. After a timeout, the QProcess destructor kills
    // the child.
    if (!p.waitForFinished(120000))
        return r;
    // exitCode() means something only after a normal exit, so a crash is mapped to -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

// The prefix and the install result are static because GoogleTest builds a new fixture object for
// each test, while the install should run once.
class InstallTreeTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix_ = new QTemporaryDir;
        // Needs prefix_ to exist already. `--install` copies what is built and builds nothing
        // itself, so the build tree has to be complete by now.
        installed_ = new ToolRun(run("cmake", {"--install", buildDir(), "--prefix", prefix_->path()}));
    }
    static void TearDownTestSuite()
    {
        delete installed_;
        // Deleting the QTemporaryDir also removes the installed tree from disk.
        delete prefix_;
    }
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test goes on to read a
    // half-filled prefix.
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
    // The bare name, found through PATH, unlike the systemd unit, which carries the full path.
    EXPECT_EQ(entry.value("Exec").toString(), "lumino");
    EXPECT_EQ(entry.value("Icon").toString(), kAppId);

    const ToolRun valid = run("desktop-file-validate", {desktop});
    EXPECT_EQ(valid.exitCode, 0) << valid.output.toStdString();
    // The validator can print warnings and hints and still exit with 0, so silence is required as
    // well.
    EXPECT_EQ(valid.output, QString());
}

TEST_F(InstallTreeTest, PutsTheIconInEveryHicolorSize)
{
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        // arg(size) fills both %1 markers: 48 gives 48x48/apps.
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
    // The parser finds errors only as it reads on, so the file is read to its end; a file cut off
    // after the root tag would pass the name check alone. An error also makes atEnd() true, which
    // ends the loop.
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
    // The match stops at the version's closing quote, so that other attributes such as the date
    // may follow.
    EXPECT_TRUE(text.contains("<release version=\"" LUMINO_BUNDLE_VERSION "\""));

    // With --no-net the validator does not try the URLs, so the result does not depend on a
    // network.
    const ToolRun valid = run("appstreamcli", {"validate", "--no-net", metainfo});
    EXPECT_EQ(valid.exitCode, 0) << valid.output.toStdString();
}

TEST_F(InstallTreeTest, DescribesTheAppWithADeveloperARatingAndTheReleaseOfThisVersion)
{
    QFile file(installed("share/metainfo/" + kAppId + ".metainfo.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString developer, releaseVersion, releaseDate;
    int ratedAttributes = 0;
    while (!xml.atEnd()) {
        if (!xml.readNext() || !xml.isStartElement())
            continue;
        if (xml.name() == u"developer_name") {
            developer = xml.readElementText();
        } else if (xml.name() == u"release") {
            // Each release element overwrites the one before, so the checks below see the last one
            // in the file.
            releaseVersion = xml.attributes().value("version").toString();
            releaseDate = xml.attributes().value("date").toString();
        } else if (xml.name() == u"content_attribute") {
            ++ratedAttributes;
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(developer, "Lumino Labs");
    EXPECT_EQ(releaseVersion, LUMINO_BUNDLE_VERSION);
    // Checks the shape YYYY-MM-DD, not the calendar.
    EXPECT_TRUE(QRegularExpression("^20[0-9]{2}-[01][0-9]-[0-3][0-9]$").match(releaseDate).hasMatch()) << releaseDate.toStdString();
    EXPECT_GT(ratedAttributes, 0);
}

// Each screenshot names a picture kept in packaging/screenshots/ at the size it declares.
TEST_F(InstallTreeTest, ShowsScreenshotsThatTheProjectKeepsAtTheirDeclaredSize)
{
    QFile file(installed("share/metainfo/" + kAppId + ".metainfo.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int images = 0;
    bool hasDefault = false;
    while (!xml.atEnd()) {
        if (!xml.readNext() || !xml.isStartElement())
            continue;
        if (xml.name() == u"screenshot" && xml.attributes().value("type") == u"default")
            hasDefault = true;
        if (xml.name() != u"image")
            continue;
        // The attributes have to be read before readElementText(), which moves the reader on to
        // the end tag. A missing width or height becomes 0 and fails the size comparison.
        const QSize declared(xml.attributes().value("width").toInt(), xml.attributes().value("height").toInt());
        const QString url = xml.readElementText();
        SCOPED_TRACE(url.toStdString());
        EXPECT_TRUE(url.startsWith("https://"));
        // Only the part after the last slash is used: a URL ending in /shots/main.png looks for
        // main.png in the source tree, so nothing is downloaded.
        const QImage picture(QStringLiteral(LUMINO_SOURCE_DIR "/packaging/screenshots/") + url.section(u'/', -1));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), declared);
        ++images;
    }
    EXPECT_TRUE(hasDefault);
    EXPECT_GE(images, 1);
}

TEST_F(InstallTreeTest, PutsACompressedManPage)
{
    const ToolRun page = run("gzip", {"-dc", installed("share/man/man1/lumino.1.gz")});
    ASSERT_EQ(page.exitCode, 0) << page.output.toStdString();
    EXPECT_TRUE(page.output.startsWith(".TH LUMINO 1 \"20")) << page.output.left(80).toStdString();
    EXPECT_TRUE(page.output.contains("\"Lumino " LUMINO_BUNDLE_VERSION "\""));
    // Catches a CMake @NAME@ placeholder that was not filled in; it also means that the page's own
    // text cannot use the character.
    EXPECT_FALSE(page.output.contains(u'@'));

    // -l takes the argument as a file instead of searching the manual path. The formatter's
    // warnings arrive in the same output, so the word "warning" may not occur in the page's text
    // either.
    const ToolRun rendered = run("man", {"--warnings", "-l", installed("share/man/man1/lumino.1.gz")});
    EXPECT_EQ(rendered.exitCode, 0);
    EXPECT_TRUE(rendered.output.contains("--data-dir DIR")) << rendered.output.toStdString();
    EXPECT_FALSE(rendered.output.contains("warning")) << rendered.output.toStdString();
}

// What bash offers after the words typed so far, through the installed completion.
TEST_F(InstallTreeTest, CompletesOptionsAndTheirValuesInBash)
{
    const QString script = installed("share/bash-completion/completions/lumino");
    ASSERT_TRUE(QFile::exists(script));
    struct Case {
        QString words;
        QString offered;
    };
    // A trailing '' is the empty word at the cursor: "--loop ''" makes COMP_WORDS three words long
    // and COMP_CWORD 2, so the completion sees --loop as the word before. An option with nothing
    // to suggest, such as --speed, must offer nothing.
    const Case cases[] = {
        {"--lo", "--loop"},
        {"--hu", "--hue --hue2"},
        {"--display2", "--display2"},
        {"--loop ''", "on off"},
        {"--grid ''", "0 1 2"},
        {"--device-model iPo", "iPod\\ touch"},
        {"--speed ''", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        // Does by hand what bash does on Tab: sets the words and the cursor's index, calls the
        // function and prints COMPREPLY joined by spaces. Exit code 3 means that the script
        // registered no completion for lumino.
        const QString program = QStringLiteral(
            "source '%1'; complete -p lumino >/dev/null || exit 3; COMP_WORDS=(lumino %2); "
            "COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 )); _lumino; printf '%s\\n' \"${COMPREPLY[*]}\"")
                                    .arg(script, c.words);
        const ToolRun offered = run("bash", {"--norc", "-c", program});
        ASSERT_EQ(offered.exitCode, 0) << offered.output.toStdString();
        EXPECT_EQ(offered.output.trimmed(), c.offered);
    }
}

// The systemd user unit starts the installed binary straight into the sign
// with the graphical session and again after a crash, and systemd finds
// nothing wrong with it.
TEST_F(InstallTreeTest, PutsAUserUnitThatSystemdAccepts)
{
    const QString unit = installed("lib/systemd/user/lumino.service");
    QFile file(unit);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << unit.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    // Whole lines are compared, so a longer line that merely contains the text does not count. The
    // ExecStart path holds this run's temporary prefix, so it has to be written at install time.
    for (const QString& line : {QStringLiteral("ExecStart=") + installed("bin/lumino") + QStringLiteral(" --show-last"),
                                QStringLiteral("Restart=on-failure"), QStringLiteral("WantedBy=graphical-session.target"),
                                QStringLiteral("PartOf=graphical-session.target")})
        EXPECT_TRUE(text.split(u'\n').contains(line)) << line.toStdString() << "\n" << text.toStdString();
    // The page the unit names is the installed one.
    const ToolRun verify = run("env", {QStringLiteral("MANPATH=") + installed("share/man"), "systemd-analyze", "verify", unit});
    // `env` passes on the exit code of systemd-analyze, or gives 127 when that is not found; run()
    // itself looks only for `env`.
    EXPECT_EQ(verify.exitCode, 0) << verify.output.toStdString();
    EXPECT_EQ(verify.output.trimmed(), QString()) << "no warnings";
}
