// The process is killed in the middle of saving messages. A child process
// saves one message after another (new texts and copies of texts it saved
// before, so both the write and the removal of earlier copies get cut) and is
// killed while it works; the folder must hold no torn or empty message, every
// message saved before the child started, and the last message it finished.

#include "FaultTestSupport.h"

#include "library/MessageStore.h"
#include "platform/FileManager.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Text number `i` of the child: a few megabytes, so that a write takes long
// enough for the kill to land inside it, and each one different from the
// others in its length and its last characters.
QString childText(int i)
{
    return QStringLiteral(u"Message \U0001F4AC %1 ").arg(i).repeated(150000 + 997 * i) + QString::number(i);
}

constexpr int kTexts = 4;

// Tells the parent, through `fd`, the moment each write or removal begins.
class ReportingFileManager final : public platform::FileManager {
public:
    ReportingFileManager(const QString& dataDir, int fd) : platform::FileManager(dataDir), fd_(fd) {}
    bool writeAtomically(const QString& path, const QByteArray& data, QString* error = nullptr) override
    {
        (void)!write(fd_, "w", 1);
        return platform::FileManager::writeAtomically(path, data, error);
    }
    bool removeItem(const QString& path) override
    {
        (void)!write(fd_, "r", 1);
        return platform::FileManager::removeItem(path);
    }

private:
    int fd_;
};

[[noreturn]] void saveForever(const QString& dataDir, int reportFd)
{
    ReportingFileManager files(dataDir, reportFd);
    RecordingLog log;
    lumino::MessageStore store(files, log);
    for (int n = 0;; ++n) {
        // Each second's stamp is used twice, so later saves take "_002" names too.
        const QString stamp = QStringLiteral("20220101-12%1").arg(n / 2 % 10000, 4, 10, QLatin1Char('0'));
        const int text = n % kTexts;
        if (!store.save(childText(text), stamp).isEmpty()) {
            const char done = char('0' + text);
            (void)!write(reportFd, &done, 1);
        }
    }
}

} // namespace

TEST(KilledSave, LeavesNoTornMessageAndKeepsEveryEarlierOne)
{
    QStringList allowed;
    for (int i = 0; i < kTexts; ++i)
        allowed.append(childText(i));
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        DataFolder data;
        writeEarlierMessages(data);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            saveForever(data.path(), pipeFds[1]);
        }
        close(pipeFds[1]);
        // Let it finish a few saves (more each round), then kill it as a write
        // (even rounds) or the removal of an earlier copy (odd rounds) begins.
        const char killAt = round % 2 == 0 ? 'w' : 'r';
        char last = 0;
        int saves = 0;
        for (char c = 0; saves < 2 + round || c != killAt;) {
            ASSERT_EQ(read(pipeFds[0], &c, 1), 1);
            if (c >= '0' && c < '0' + kTexts) {
                last = c;
                ++saves;
            }
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Saves the child finished after that count as finished too.
        for (char c; read(pipeFds[0], &c, 1) == 1;)
            if (c >= '0' && c < '0' + kTexts)
                last = c;
        close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        expectEarlierMessagesIntact(data);
        platform::FileManager files(data.path());
        RecordingLog log;
        lumino::MessageStore store(files, log);
        bool lastFound = false;
        for (const QString& name : store.list()) {
            if (earlierMessages().contains(name))
                continue;
            // Whole, as it is on disk: a torn file is told by its end.
            const std::optional<QString> text =
                lumino::MessageStore::decode(files.contentsAtPath(store.pathOf(name)).value_or(QByteArray("\xff")));
            ASSERT_TRUE(text.has_value()) << name.toStdString();
            EXPECT_TRUE(allowed.contains(*text)) << name.toStdString() << ": " << text->size() << " units";
            lastFound = lastFound || *text == childText(last - '0');
        }
        EXPECT_TRUE(lastFound) << "message " << last;
        // The next run lists and saves as always.
        MainScreenHarness screen(QStringLiteral("iPhone"), QSizeF(896, 414), data.path());
        screen.platform.settings->setString("AppOpenFirstTime", "1");
        screen.start();
        expectTheAppStillSaves(screen, QStringLiteral("After the kill"));
        expectEarlierMessagesIntact(data);
    }
}
