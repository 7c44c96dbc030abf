// The options that `lumino --help` prints are the ones the man page, the README
// and the bash completion describe: none missing, none left over.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text from the first line that starts with `from` up to the next line
// that starts with `to` (or the end).
QString section(const QString& text, const QString& from, const QString& to)
{
    const qsizetype start = text.indexOf(QRegularExpression("^" + QRegularExpression::escape(from),
                                                            QRegularExpression::MultilineOption));
    if (start < 0)
        return QString();
    const qsizetype end = text.indexOf(QRegularExpression("^" + QRegularExpression::escape(to),
                                                          QRegularExpression::MultilineOption),
                                       start + from.size());
    return text.mid(start, end < 0 ? -1 : end - start);
}

// Every `--name` in the text; the man page's `\-\-name` counts too.
QSet<QString> options(QString text)
{
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    QSet<QString> found;
    const QRegularExpression option(QStringLiteral("(?<![A-Za-z0-9-])--[a-z][a-z0-9-]*[a-z0-9]"));
    for (const QRegularExpressionMatch& m : option.globalMatch(text))
        found.insert(m.captured());
    return found;
}

QString sorted(const QSet<QString>& set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(u' ');
}

QSet<QString> helpOptions()
{
    QProcess lumino;
    lumino.start(QStringLiteral(LUMINO_BINARY_DIR "/src/lumino"), {QStringLiteral("--help")});
    if (!lumino.waitForFinished(30000) || lumino.exitCode() != 0)
        return {};
    return options(QString::fromUtf8(lumino.readAllStandardOutput()));
}

} // namespace

TEST(OptionDocumentation, TheManPageTheReadmeAndTheCompletionListWhatHelpPrints)
{
    const QSet<QString> help = helpOptions();
    ASSERT_TRUE(help.contains("--data-dir") && help.contains("--hue2")) << sorted(help).toStdString();

    const QString source = QStringLiteral(LUMINO_SOURCE_DIR);
    struct Document {
        const char* name;
        QSet<QString> listed;
    };
    const Document documents[] = {
        {"man page", options(section(readFile(source + "/packaging/lumino.1"), ".SH OPTIONS", ".SH "))},
        {"README", options(section(readFile(source + "/README.md"), "## Options", "## "))},
        // What the completion offers for a word that starts with "-".
        {"bash completion",
         options(section(readFile(source + "/packaging/lumino.bash"), "    COMPREPLY=($(compgen -W '--", "}"))},
    };
    for (const Document& d : documents) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(sorted(d.listed).toStdString(), sorted(help).toStdString());
    }
}

// The exit statuses, each said the same in `--help`, the README and the man
// page: 2 for a refused option, 3 for a message shown but not kept; and the
// second start returns once the running sign has answered, not at once.
TEST(OptionDocumentation, TheExitStatusesAndTheSecondStartAreDescribedAlike)
{
    QProcess lumino;
    lumino.start(QStringLiteral(LUMINO_BINARY_DIR "/src/lumino"), {QStringLiteral("--help")});
    ASSERT_TRUE(lumino.waitForFinished(30000));
    const QString help = QString::fromUtf8(lumino.readAllStandardOutput()).simplified();
    const QString source = QStringLiteral(LUMINO_SOURCE_DIR);
    const QString man = readFile(source + "/packaging/lumino.1");
    const QString readme = readFile(source + "/README.md");
    // The man page's sections, with its markup taken out.
    const auto plain = [](QString text) {
        text.remove(QRegularExpression(QStringLiteral("^\\.(TP|B|PP)\\b ?"), QRegularExpression::MultilineOption));
        text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
        return text.simplified();
    };
    struct Document {
        const char* name;
        QString statuses;
        QString secondStart;
    };
    const Document documents[] = {
        {"--help", help, help},
        {"README", readme.simplified(), readme.simplified()},
        {"man page", plain(section(man, ".SH EXIT STATUS", ".SH ")), plain(section(man, ".SH DESCRIPTION", ".SH "))},
    };
    struct Status {
        const char* number;
        const char* says; // a word its description holds within a few words of the number
    };
    for (const Document& d : documents) {
        SCOPED_TRACE(d.name);
        ASSERT_FALSE(d.statuses.isEmpty());
        for (const Status& s : {Status{"0", "show"}, Status{"1", "appl"}, Status{"2", "option"}, Status{"3", "save"}}) {
            const QRegularExpression near(QStringLiteral("(^|[^0-9.,-])%1\\b[^0-9]{0,60}%2").arg(s.number, s.says));
            EXPECT_TRUE(near.match(d.statuses).hasMatch()) << "status " << s.number << " is not described as " << s.says;
        }
        EXPECT_FALSE(d.statuses.contains(QStringLiteral("1 when an option is refused")));
        if (std::string(d.name) != "--help") {
            EXPECT_FALSE(d.secondStart.contains(QStringLiteral("returns at once")));
            EXPECT_TRUE(d.secondStart.contains(QRegularExpression(QStringLiteral("returns once (that|the) sign has answered"))))
                << d.secondStart.toStdString();
        }
    }
}

// The completion as bash runs it: a folder whose name has a space comes
// quoted and with its slash after --data-dir, and Qt's one-dash options
// complete like ours.
TEST(OptionDocumentation, TheCompletionOffersFoldersWithSpacesAndQtsOptions)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/my signs/inner"));
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/mine"));
    const auto complete = [&](const QStringList& words) {
        QProcess bash;
        QStringList arguments{"-c",
                              "source \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _lumino; "
                              "printf '%s\\n' \"${COMPREPLY[@]}\"",
                              QStringLiteral(LUMINO_SOURCE_DIR "/packaging/lumino.bash")};
        bash.start(QStringLiteral("bash"), arguments + words);
        bash.waitForFinished(30000);
        QStringList offered = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        offered.sort();
        return offered;
    };
    const QString base = tmp.path();
    EXPECT_EQ(complete({"lumino", "--data-dir", base + "/m"}),
              (QStringList{base + "/mine/", base + "/my\\ signs/"}));
    EXPECT_EQ(complete({"lumino", "--data-dir", base + "/my\\ s"}), QStringList{base + "/my\\ signs/"});
    EXPECT_EQ(complete({"lumino", "--data-dir", base + "/my\\ signs/"}), QStringList{base + "/my\\ signs/inner/"});
    EXPECT_EQ(complete({"lumino", "-pla"}), QStringList{"-platform"});
    EXPECT_EQ(complete({"lumino", "-qwindowg"}), QStringList{"-qwindowgeometry"});
    EXPECT_TRUE(complete({"lumino", "-"}).contains("-reverse"));
    EXPECT_EQ(complete({"lumino", "-platform", "off"}), QStringList{"offscreen"});
}
