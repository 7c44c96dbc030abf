// The share path through the real QML, offscreen: share -> "E-Mail" -> the
// composer sheet -> Cancel.

#include "support/QuickItems.h"
#include "support/WindowInput.h"
#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "platform/ActivityViewController.h"
#include "platform/MailComposeViewController.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "shell/MainWindow.h"
#include "mainscreen/MainScreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

Q_IMPORT_QML_PLUGIN(LuminoPlugin)

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The first visible item of that name in the visual tree (delegates included).
QQuickItem* findVisible(QQuickWindow* window, const QString& name)
{
    return findItem(window->contentItem(), named(name), Visibility::VisibleOnly);
}

void click(QQuickWindow* window, QQuickItem* item)
{
    clickItem(window, item);
    settle();
}

// Saves a picture of the window when LUMINO_SCREENSHOT_DIR names a folder.
void screenshot(QQuickWindow* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("LUMINO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->grabWindow().save(folder + u'/' + name + QStringLiteral(".png"));
}

// The mean lightness (0 to 255) of what `item` draws on the window now: the
// sheets keep the window's dark look, not the light default controls.
int meanLightness(QQuickWindow* window, QQuickItem* item)
{
    const QImage shot = window->grabWindow();
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const double dpr = shot.devicePixelRatio();
    const QRect area = QRect(int(box.x() * dpr), int(box.y() * dpr), int(box.width() * dpr), int(box.height() * dpr))
                           .intersected(shot.rect());
    qint64 sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += QColor(shot.pixel(x, y)).lightness();
    return area.isEmpty() ? -1 : int(sum / (qint64(area.width()) * area.height()));
}

// Every named control of a sheet is drawn dark.
void expectDark(QQuickWindow* window, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        QQuickItem* item = findVisible(window, QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        const int lightness = meanLightness(window, item);
        EXPECT_GE(lightness, 0) << name;
        EXPECT_LT(lightness, 90) << name << " is drawn light";
    }
}

class ShareInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        services = std::make_unique<platform::Platform>(platform::Platform{
            *tp.runLoop, *tp.settings, *tp.files, *tp.bundle, tp.log, *tp.device, tp.application, tp.sound, alerts,
            tp.screens, tp.network, tp.mail, tp.pasteboard, tp.social});
        ASSERT_TRUE(screen.load(*services));
        controller = screen.controller();
        tp.files->createDirectory(tp.documents());
        controller->subScrollingLabel->setText(QStringLiteral("Hello there"));
        controller->subScrollingLabel->sizeToFit();
        controller->sliderColorText->setValue(200);
        // The line button puts the line's text in the field.
        controller->l1Button->tap();

        window = std::make_unique<lumino::MainWindow>(*services, screen, alerts, lumino::MainWindow::FullScreen::ServicesOwn);
        ASSERT_TRUE(window->load()) << tp.log.lines.join(u'\n').toStdString();
        window->window()->show();
        settle();
    }
    void TearDown() override
    {
        window.reset();
        tp.screens.setRoot(nullptr);
    }

    TestPlatform tp;
    platform::DesktopAlertPresenter alerts;
    std::unique_ptr<platform::Platform> services;
    lumino::MainScreen screen;
    lumino::ViewController* controller = nullptr;
    std::unique_ptr<lumino::MainWindow> window;
};

} // namespace

TEST_F(ShareInterface, ShareEmailComposerCancel)
{
    QQuickWindow* w = window->window();
    controller->showActionSheet(); // the share button's action
    settle();
    QQuickItem* sheet = findVisible(w, QStringLiteral("actionSheet"));
    ASSERT_NE(sheet, nullptr) << "the share menu is on screen";
    screenshot(w, QStringLiteral("share-menu"));
    QQuickItem* email = findVisible(w, QStringLiteral("sheetButton0"));
    ASSERT_NE(email, nullptr);
    click(w, email);
    EXPECT_EQ(alerts.current(), nullptr);

    tp.clock().advanceBy(10ms);
    settle();
    auto* composer = qobject_cast<platform::MailComposeViewController*>(tp.screens.top());
    ASSERT_NE(composer, nullptr);
    QQuickItem* composerSheet = findVisible(w, QStringLiteral("mailComposer"));
    ASSERT_NE(composerSheet, nullptr) << "the composer sheet is drawn";
    QQuickItem* subject = findVisible(w, QStringLiteral("composerSubject"));
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(subject->property("text").toString(), QStringLiteral("Lumin\u263A\uFE0E message"));
    QQuickItem* preview = findVisible(w, QStringLiteral("composerAttachmentPreview"));
    ASSERT_NE(preview, nullptr);
    // A data address is decoded on Qt's image thread: wait for its answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->property("status").toInt() != 2; }, 10000));
    EXPECT_EQ(preview->property("status").toInt(), 1) << "the attached picture is shown (Image.Ready)";
    screenshot(w, QStringLiteral("composer-sheet"));
    expectDark(w, {"composerCancel", "composerTo", "composerSubject", "composerBody", "mailComposer"});

    QQuickItem* cancel = findVisible(w, QStringLiteral("composerCancel"));
    ASSERT_NE(cancel, nullptr);
    click(w, cancel);
    EXPECT_EQ(tp.screens.top(), controller);
    EXPECT_TRUE(tp.mail.handedOff.isEmpty());
    EXPECT_EQ(alerts.current(), nullptr) << "a cancel is silent";
    EXPECT_EQ(findVisible(w, QStringLiteral("mailComposer")), nullptr);
}

// The other presented screens draw too: the activity sheet and the info screen.
TEST_F(ShareInterface, ActivitySheetAndInfoScreenAreDrawn)
{
    QQuickWindow* w = window->window();
    controller->showActionSheet();
    settle();
    click(w, findVisible(w, QStringLiteral("sheetButton1")));
    ASSERT_EQ(tp.screens.top()->screenName(), QStringLiteral("Activity"));
    QQuickItem* activity = findVisible(w, QStringLiteral("activitySheet"));
    ASSERT_NE(activity, nullptr) << tp.log.lines.join(u'\n').toStdString();
    QQuickItem* copy = findVisible(w, QStringLiteral("activityCopy"));
    ASSERT_NE(copy, nullptr);
    click(w, copy);
    EXPECT_EQ(tp.pasteboard.copied.size(), 1);
    screenshot(w, QStringLiteral("activity-sheet"));
    expectDark(w, {"activitySave", "activityCopy", "activityOpen", "activityClose"});
    click(w, findVisible(w, QStringLiteral("activityClose")));
    EXPECT_EQ(tp.screens.top(), controller);

    controller->infoButtonPressed(nullptr);
    settle();
    QQuickItem* info = findVisible(w, QStringLiteral("infoScreen"));
    ASSERT_NE(info, nullptr);
    QQuickItem* copyright = findVisible(w, QStringLiteral("copyrightLabel"));
    ASSERT_NE(copyright, nullptr);
    screenshot(w, QStringLiteral("info-screen"));
    click(w, findVisible(w, QStringLiteral("doneButton")));
    EXPECT_EQ(tp.screens.top(), controller);
}

// When a module the save dialog imports cannot load, "Save as File…" says so
// on the sheet and the app keeps running; the other actions still work.
// Qt keeps a dialog it has once compiled for the whole process, so this test
// comes before the one that opens the real dialog.
TEST_F(ShareInterface, AppsSaveAsFileWithoutAWorkingDialogSaysWhy)
{
    // A folder-list module, found before the real one, whose model type is
    // broken: the dialog's own QML then fails to load, as without the module.
    const QString module = tp.dataDir() + QStringLiteral("/imports/Qt/labs/folderlistmodel");
    QDir().mkpath(module);
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(module + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("qmldir"), "module Qt.labs.folderlistmodel\nFolderListModel 6.0 Broken.qml\n");
    write(QStringLiteral("Broken.qml"), "import QtQml\nQtObject { noSuchProperty: 1 }\n");
    window->desktopWindow().engine()->addImportPath(tp.dataDir() + QStringLiteral("/imports"));

    QQuickWindow* w = window->window();
    controller->showActionSheet();
    settle();
    click(w, findVisible(w, QStringLiteral("sheetButton1")));
    ASSERT_NE(qobject_cast<platform::ActivityViewController*>(tp.screens.top()), nullptr);
    click(w, findVisible(w, QStringLiteral("activitySave")));

    EXPECT_EQ(findVisible(w, QStringLiteral("fileNameTextField")), nullptr) << "no dialog that cannot work";
    QQuickItem* status = findVisible(w, QStringLiteral("activityStatus"));
    ASSERT_NE(status, nullptr);
    const QString message = status->property("text").toString();
    EXPECT_TRUE(message.startsWith(QStringLiteral("The save dialog could not be loaded"))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("Use Copy or Open in Viewer instead."))) << message.toStdString();
    screenshot(w, QStringLiteral("activity-save-unavailable"));

    click(w, findVisible(w, QStringLiteral("activityCopy")));
    EXPECT_EQ(tp.pasteboard.copied.size(), 1);
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("Copied to the clipboard"));
}

// Apps -> "Save as File…": the save dialog opens in the window, a name typed
// into it and Save write the very picture the sheet shows.
TEST_F(ShareInterface, AppsSaveAsFileWritesTheSheetsPicture)
{
    QQuickWindow* w = window->window();
    controller->showActionSheet();
    settle();
    click(w, findVisible(w, QStringLiteral("sheetButton1")));
    auto* sheet = qobject_cast<platform::ActivityViewController*>(tp.screens.top());
    ASSERT_NE(sheet, nullptr);
    click(w, findVisible(w, QStringLiteral("activitySave")));

    QQuickItem* name = findVisible(w, QStringLiteral("fileNameTextField"));
    ASSERT_NE(name, nullptr) << "the save dialog is open";
    QObject* dialog = findVisible(w, QStringLiteral("activitySheet"))->findChild<QObject*>(QStringLiteral("saveDialog"));
    ASSERT_NE(dialog, nullptr);
    const QString folder = tp.dataDir() + QStringLiteral("/Pictures");
    QDir().mkpath(folder);
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    settle();
    click(w, name);
    QTest::keySequence(w, QKeySequence::SelectAll);
    for (char c : std::string("sign.jpg"))
        QTest::keyClick(w, c);
    QTest::keyClick(w, Qt::Key_Tab); // leaving the name field takes the name
    settle();
    screenshot(w, QStringLiteral("save-dialog"));
    QQuickItem* save = findItem(w->contentItem(), [](QQuickItem* item) {
        return item->inherits("QQuickAbstractButton") && item->property("text").toString() == QStringLiteral("Save");
    }, Visibility::VisibleOnly);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isEnabled());
    click(w, save);

    QFile saved(folder + QStringLiteral("/sign.jpg"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << sheet->status().toStdString();
    EXPECT_EQ(saved.readAll(), sheet->activityItems().first());
    EXPECT_EQ(findVisible(w, QStringLiteral("activityStatus"))->property("text").toString(),
              QStringLiteral("Saved to %1").arg(saved.fileName()));
}
