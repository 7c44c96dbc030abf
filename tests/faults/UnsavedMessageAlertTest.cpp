// A confirmed text that cannot be saved: the line shows it, and the person
// who confirmed it is told by an alert that it was not saved, and why. Each
// fault is a real one where the superuser the tests run as meets it too.

#include "FaultTestSupport.h"

#include "support/FaultyFileManager.h"
#include "support/FileSizeLimit.h"
#include "library/MessageLibrary.h"

#include <QSet>

#include <functional>
#include <memory>

namespace {

struct Fault {
    const char* what;
    // Breaks the folder (and returns what undoes it) once the screen runs.
    std::function<std::function<void()>(const DataFolder&, MainScreenHarness&)> breakIt;
    // A part of the reason the alert gives.
    QString reason;
};

} // namespace

TEST(UnsavedMessageAlert, TellsThatAndWhyAConfirmedTextWasNotSaved)
{
    const QList<Fault> faults = {
        {"the documents folder is a file",
         [](const DataFolder& data, MainScreenHarness&) -> std::function<void()> {
             const QString away = data.documents() + QStringLiteral(".away");
             EXPECT_TRUE(QDir().rename(data.documents(), away));
             DataFolder::write(data.documents(), "not a folder");
             return [&data, away] {
                 QFile::remove(data.documents());
                 EXPECT_TRUE(QDir().rename(away, data.documents()));
             };
         },
         QStringLiteral("Not a directory")},
        {"the disk is full",
         [](const DataFolder&, MainScreenHarness&) -> std::function<void()> {
             auto limit = std::make_shared<FileSizeLimit>(64);
             return [limit]() mutable { limit.reset(); };
         },
         QStringLiteral("File too large")},
        {"the folder takes no writes",
         [](const DataFolder&, MainScreenHarness& screen) -> std::function<void()> {
             auto* files = dynamic_cast<FaultyFileManager*>(screen.platform.files.get());
             files->failWrites = true;
             return [files] { files->failWrites = false; };
         },
         QStringLiteral("No space left on device")},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        DataFolder data;
        writeEarlierMessages(data);
        DataFolder::write(data.settingsPath(), laterRunSettings());
        MainScreenHarness screen(QStringLiteral("iPhone"), QSizeF(896, 414), data.path());
        installFaultyFileManager(screen.platform);
        screen.start();
        lumino::ViewController* vc = screen.controller;
        const qsizetype alertsBefore = screen.platform.alerts.shown.size();

        std::function<void()> repair = fault.breakIt(data, screen);
        const QString text = QStringLiteral("A message too long for the room left ").repeated(4) + QStringLiteral("end");
        typeAndConfirm(vc, text);
        repair();

        EXPECT_EQ(vc->subScrollingLabel->text(), text) << "the line shows it all the same";
        ASSERT_EQ(screen.platform.alerts.shown.size(), alertsBefore + 1);
        const auto& alert = screen.platform.alerts.shown.last();
        EXPECT_EQ(alert.title, QStringLiteral("Message not saved"));
        EXPECT_TRUE(alert.message.startsWith(QStringLiteral("The message was not saved: ")))
            << alert.message.toStdString();
        EXPECT_TRUE(alert.message.contains(fault.reason)) << alert.message.toStdString();
        expectEarlierMessagesIntact(data);

        // Once there is room again the same text saves, and nobody is alerted.
        typeAndConfirm(vc, text);
        EXPECT_EQ(vc->library().doclist().size(), earlierMessages().size() + 1);
        const QStringList added = QSet<QString>(vc->library().doclist().begin(), vc->library().doclist().end())
                                      .subtract(QSet<QString>(earlierMessages().keyBegin(), earlierMessages().keyEnd()))
                                      .values();
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(DataFolder::read(data.doc(added.first())), text.toUtf8());
        EXPECT_EQ(screen.platform.alerts.shown.size(), alertsBefore + 1);
    }
}
