#pragma once
// A virtual X display of a test's own, for as long as the object lives:
// Xvfb picks a free display number (-displayfd 1) and prints it.
//   VirtualDisplay display(xvfb);
//   ASSERT_FALSE(display.name().isEmpty());
//   env.insert("DISPLAY", display.name());

#include <QByteArray>
#include <QProcess>
#include <QString>

class VirtualDisplay {
public:
    explicit VirtualDisplay(const QString& xvfb)
    {
        server_.start(xvfb, {"-displayfd", "1", "-noreset", "-screen", "0", "1280x720x24", "-nolisten", "tcp"});
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(30000))
            number += server_.readAllStandardOutput();
        if (!number.trimmed().isEmpty())
            name_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }
    ~VirtualDisplay()
    {
        server_.terminate();
        server_.waitForFinished(30000);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when Xvfb did not start.
    QString name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};
