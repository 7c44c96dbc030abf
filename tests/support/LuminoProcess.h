#pragma once
// The real `lumino` program, started by a test with its own data folder and
// environment, read from its standard error as it runs, and measured through
// /proc while it runs.
//
//   LuminoProcess sign(env);
//   sign.start({"--data-dir", dir});
//   ASSERT_TRUE(sign.waitForLog("instance channel: listening on"));
//   EXPECT_LT(sign.peakResidentKiB(), 600 * 1024);

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>
#include <sys/resource.h>
#include <optional>

class LuminoProcess {
public:
    static QString binary() { return QStringLiteral(LUMINO_BINARY_DIR "/src/lumino"); }

    // A test's environment: offscreen, its own runtime folder.
    static QProcessEnvironment environment(const QString& runtimeDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (runtimeDir.isEmpty())
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        return env;
    }

    // Built with AddressSanitizer, the program reserves terabytes of shadow
    // memory up front and uses a few times the memory it would otherwise.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kSanitized = true;
#else
    static constexpr bool kSanitized = false;
#endif
    // A bound on resident memory for a check that expects `plainKiB`.
    static constexpr qint64 residentBound(qint64 plainKiB) { return kSanitized ? plainKiB * 3 : plainKiB; }
    // Run in the child: bounds its heap at `bytes`, so that a program that
    // reads without a bound fails there instead of taking the machine's
    // memory. Not under AddressSanitizer, whose reservations count too; the
    // resident memory check still holds there.
    static void limitHeap(rlim_t bytes)
    {
        if (kSanitized)
            return;
        const rlimit heap{bytes, bytes};
        ::setrlimit(RLIMIT_DATA, &heap);
    }

    explicit LuminoProcess(QProcessEnvironment env) : env_(std::move(env)) {}
    ~LuminoProcess() { stop(); }

    // `modifier` runs in the child before the program (limits, standard input).
    void start(const QStringList& arguments, std::function<void()> modifier = {})
    {
        process_.setProcessEnvironment(env_);
        process_.setStandardInputFile(QProcess::nullDevice());
        process_.setReadChannel(QProcess::StandardError);
        if (modifier)
            process_.setChildProcessModifier(std::move(modifier));
        process_.start(binary(), arguments);
        process_.waitForStarted(30000);
    }
    bool isRunning() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }

    // Reads standard error until it holds `text`; false when the program
    // ended or `ms` passed first.
    bool waitForLog(const QByteArray& text, int ms = 30000)
    {
        QDeadlineTimer deadline(ms);
        // What came while the test ran an event loop is already buffered.
        errors_ += process_.readAllStandardError();
        while (!errors_.contains(text)) {
            if (deadline.hasExpired())
                return false;
            if (!process_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
                errors_ += process_.readAllStandardError();
                return errors_.contains(text);
            }
            errors_ += process_.readAllStandardError();
        }
        return true;
    }
    QByteArray errors()
    {
        errors_ += process_.readAllStandardError();
        return errors_;
    }
    QByteArray output() { return process_.readAllStandardOutput(); }

    // The most resident memory the process has had so far (VmHWM), in KiB.
    std::optional<qint64> peakResidentKiB() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
        if (!status.open(QIODevice::ReadOnly))
            return std::nullopt;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return std::nullopt;
    }

    // Asks it to end (SIGTERM) and gives its exit status; nothing when it
    // did not end within `ms` (it is killed then) or crashed.
    std::optional<int> terminate(int ms = 20000)
    {
        if (process_.state() == QProcess::NotRunning)
            return exitStatus();
        process_.terminate();
        if (!process_.waitForFinished(ms)) {
            process_.kill();
            process_.waitForFinished(5000);
            return std::nullopt;
        }
        return exitStatus();
    }
    // Waits for it to end by itself.
    std::optional<int> waitForExit(int ms = 60000)
    {
        if (!process_.waitForFinished(ms))
            return std::nullopt;
        return exitStatus();
    }
    void stop()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

private:
    std::optional<int> exitStatus() const
    {
        if (process_.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return process_.exitCode();
    }

    QProcessEnvironment env_;
    QProcess process_;
    QByteArray errors_;
};
