// The main screen from the keyboard and through a screen reader, in the real
// window: Tab reaches every control in reading order with a visible ring,
// Space, Enter and the arrows reach each kind of control's action, and every
// control in the accessibility tree has a role and a name.

#include "support/QuickItems.h"
#include "support/TestPlatform.h"
#include "support/WindowInput.h"

#include "mainscreen/ViewController.h"
#include "platform/controls/Button.h"
#include "platform/controls/SegmentedControl.h"
#include "platform/controls/Slider.h"
#include "platform/controls/Switch.h"
#include "platform/desktop/DesktopAlertPresenter.h"
#include "platform/AlertView.h"
#include "shell/MainWindow.h"
#include "marquee/SignLine.h"

#include <algorithm>
#include <functional>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Interface objects for Qt Quick exist only while assistive technology is
// listening, as it is for a person with a screen reader.
struct ScreenReaderOn {
    ScreenReaderOn() { QAccessible::setActive(true); }
    ~ScreenReaderOn() { QAccessible::setActive(false); }
};

// The real window after start-up, shown and active, so keys reach it.
struct KeyboardWindow {
    KeyboardWindow() : window(*screen.platform.services, screen.screen, alerts, lumino::MainWindow::FullScreen::ServicesOwn)
    {
        screen.load();
        vc = screen.controller;
        loaded = window.load();
        if (!loaded)
            return;
        vc->viewDidLoad();
        vc->viewWillAppear(false);
        w()->show();
        w()->requestActivate();
        loaded = QTest::qWaitForWindowActive(w());
    }
    QQuickWindow* w() const { return window.window(); }
    QQuickItem* item(const QString& name) const { return findItem(w()->contentItem(), named(name)); }
    // The control the named view draws (the item its ViewItem loaded).
    QQuickItem* control(const QString& name) const
    {
        QQuickItem* view = item(name);
        return view ? findItem(view, [view](QQuickItem* i) { return i != view && i->activeFocusOnTab(); }) : nullptr;
    }
    // The view whose control has the keyboard focus ("" for none).
    QString focusedView() const
    {
        for (QQuickItem* i = w()->activeFocusItem(); i; i = i->parentItem())
            if (!i->objectName().isEmpty() && screen.ui.view(i->objectName()) != nullptr)
                return i->objectName();
        // The share button is the app's own, not the description's.
        for (QQuickItem* i = w()->activeFocusItem(); i; i = i->parentItem())
            if (i->objectName() == u"buttonSMS")
                return i->objectName();
        return {};
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(w(), k, modifiers);
    }
    void type(const QString& text) const
    {
        for (const QChar c : text)
            QTest::keyClick(w(), c.toLatin1());
    }
    // Tabs until the named view's control has the focus; false if a whole
    // round of Tab never reaches it.
    bool tabTo(const QString& name) const
    {
        for (int i = 0; i < 40; ++i) {
            if (focusedView() == name)
                return true;
            key(Qt::Key_Tab);
        }
        return false;
    }
    // Saves a picture of the window when LUMINO_SCREENSHOT_DIR names a folder.
    void screenshot(const QString& name) const
    {
        const QString folder = qEnvironmentVariable("LUMINO_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        w()->grabWindow().save(folder + u'/' + name + QStringLiteral(".png"));
    }

    ScreenReaderOn reader;
    MainScreenHarness screen;
    platform::DesktopAlertPresenter alerts;
    lumino::MainWindow window;
    lumino::ViewController* vc = nullptr;
    bool loaded = false;
};

// The main screen's controls in the order a person reads them: the list on
// the left, then the settings panel from the top row down, then the corner
// buttons; the share button, which the app adds itself, comes last.
const QStringList readingOrder{
    QStringLiteral("tableView"),  QStringLiteral("vibrate"),         QStringLiteral("loop"),
    QStringLiteral("TBDisplayed"), QStringLiteral("addButton"),      QStringLiteral("l1Button"),
    QStringLiteral("l2Button"),   QStringLiteral("displayButton"),   QStringLiteral("sliderColorText"),
    QStringLiteral("textSpeed"),  QStringLiteral("matrix"),          QStringLiteral("rateButton"),
    QStringLiteral("infoButton"), QStringLiteral("buttonSMS"),
};

// The text field from the keyboard: Tab passes it without opening the
// editing layout; typing (or Enter) begins editing, Enter is Done, and the
// keyboard stays in the field to go on with Tab.
TEST(KeyboardAccess, TheTextFieldFromTheKeyboard)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    ASSERT_TRUE(k.tabTo(QStringLiteral("TBDisplayed")));
    EXPECT_FALSE(k.vc->TBDisplayed->isEditing()) << "Tab alone does not open the editing layout";
    EXPECT_EQ(k.vc->emoone->alpha(), 0.0);
    k.key(Qt::Key_Return);
    EXPECT_TRUE(k.vc->TBDisplayed->isEditing()) << "Enter on the field begins editing";
    k.key(Qt::Key_A, Qt::ControlModifier);
    k.type(QStringLiteral("Typed by keys"));
    EXPECT_EQ(k.vc->TBDisplayed->text(), u"Typed by keys");
    k.key(Qt::Key_Return);
    EXPECT_FALSE(k.vc->TBDisplayed->isEditing());
    EXPECT_EQ(k.vc->subScrollingLabel->text(), u"Typed by keys");
    EXPECT_EQ(k.screen.platform.reopenSettings()->stringForKey(QStringLiteral("TBDisplayed")), u"Typed by keys");
    EXPECT_EQ(k.focusedView(), u"TBDisplayed") << "the keyboard keeps its place";
    k.key(Qt::Key_Tab);
    EXPECT_EQ(k.focusedView(), u"addButton");

    // Typing in a field that Tab reached begins editing too.
    k.key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(k.focusedView(), u"TBDisplayed");
    k.type(QStringLiteral("!"));
    EXPECT_TRUE(k.vc->TBDisplayed->isEditing());
    EXPECT_EQ(k.vc->TBDisplayed->text(), u"Typed by keys!");
}

// Each item a person can act on, as a screen reader finds it in the tree.
struct Node {
    QAccessible::Role role;
    QString name;
    QString description;
    QAccessible::State state;
    QObject* object;
};

bool interactive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Slider:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Grouping:
    case QAccessible::ComboBox:
    case QAccessible::PageTab:
    case QAccessible::ScrollBar:
        return true;
    default:
        return false;
    }
}

void walk(QAccessibleInterface* node, QList<Node>& found, int depth = 0)
{
    if (!node || !node->isValid() || depth > 64)
        return;
    if (!node->state().invisible)
        found.append({node->role(), node->text(QAccessible::Name), node->text(QAccessible::Description), node->state(),
                         node->object()});
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), found, depth + 1);
}

QList<Node> accessibilityTree(QQuickWindow* window)
{
    QList<Node> found;
    walk(QAccessible::queryAccessibleInterface(window), found);
    return found;
}

TEST(KeyboardAccess, TabReachesEveryControlInReadingOrderAndShiftTabGoesBack)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    ASSERT_TRUE(k.tabTo(readingOrder.first()));
    QStringList forward{k.focusedView()};
    for (qsizetype i = 1; i < readingOrder.size() + 1; ++i) {
        k.key(Qt::Key_Tab);
        forward.append(k.focusedView());
    }
    // One round, and Tab wraps to the first control again.
    EXPECT_EQ(forward.join(u' ').toStdString(), (readingOrder + QStringList{readingOrder.first()}).join(u' ').toStdString());

    QStringList backward;
    for (qsizetype i = 0; i < readingOrder.size(); ++i) {
        k.key(Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(k.focusedView());
    }
    EXPECT_EQ(backward.join(u' ').toStdString(), readingOrder.join(u' ').toStdString());
}

// The ring is drawn on the control that Tab reached, and only there.
TEST(KeyboardAccess, TheFocusRingShowsOnTheTabbedControlOnly)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    const auto ringShown = [&](const QString& name) {
        QQuickItem* c = k.control(name);
        QQuickItem* ring = c ? findItem(c, [](QQuickItem* i) { return i->inherits("QQuickRectangle") && i->z() == 100; })
                             : nullptr;
        return ring && ring->isVisible();
    };
    for (const QString& name : {QStringLiteral("addButton"), QStringLiteral("loop"), QStringLiteral("textSpeed"),
                                QStringLiteral("matrix")}) {
        ASSERT_TRUE(k.tabTo(name)) << name.toStdString();
        EXPECT_TRUE(ringShown(name)) << name.toStdString();
        for (const QString& other : {QStringLiteral("addButton"), QStringLiteral("loop"), QStringLiteral("textSpeed"),
                                     QStringLiteral("matrix")})
            if (other != name)
                EXPECT_FALSE(ringShown(other)) << other.toStdString() << " while on " << name.toStdString();
    }
}

// Whether a ring shows on or inside `item`: a focus frame (z 100) that is
// visible, drawn in the focus colour.
bool ringShownIn(QQuickItem* item)
{
    return item && findItem(item, [](QQuickItem* i) {
        return i->inherits("QQuickRectangle") && i->z() == 100 && i->isVisible();
    }) != nullptr;
}

// The ring shows whenever the keyboard was the last input: on the list as
// Tab reaches it, on a screen opened from the keyboard at once, and on the
// control the focus comes back to when an alert, the info screen or display
// mode ends.
TEST(KeyboardAccess, TheRingShowsWheneverTheKeyboardWasTheLastInput)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    const auto focusedRing = [&] { return ringShownIn(k.w()->activeFocusItem()); };
    const auto currentRow = [&] {
        return k.control(QStringLiteral("tableView"))->property("currentItem").value<QQuickItem*>();
    };

    ASSERT_TRUE(k.tabTo(QStringLiteral("tableView")));
    EXPECT_TRUE(ringShownIn(currentRow())) << "the row Delete would delete is ringed";

    struct Case {
        const char* what;
        const char* opener;
        std::function<bool()> opened;
    };
    // The rate button asks the app's own presenter; the window shows this one.
    struct : platform::AlertViewDelegate {
        void alertViewClickedButtonAtIndex(platform::AlertView*, int) override {}
    } delegate;
    const Case cases[] = {
        {"the info screen", "infoButton", [&] { return k.screen.platform.screens.top() != k.vc; }},
        {"an alert", "rateButton", [&] { return k.alerts.current() != nullptr; }},
        {"display mode", "displayButton", [&] { return !k.vc->touchButton_->isHidden(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(k.tabTo(QString::fromLatin1(c.opener)));
        QQuickItem* opener = k.w()->activeFocusItem();
        k.key(Qt::Key_Space);
        if (std::string(c.what) == "an alert")
            k.alerts.show(new platform::AlertView(std::nullopt, QStringLiteral("Rate it?"), &delegate,
                                                  QStringLiteral("No, thanks"), {QStringLiteral("Rate")}));
        QCoreApplication::processEvents();
        ASSERT_TRUE(c.opened());
        if (std::string(c.what) != "display mode")
            EXPECT_TRUE(focusedRing()) << "opened from the keyboard, it shows where the keyboard is at once";
        k.key(Qt::Key_Escape);
        QCoreApplication::processEvents();
        ASSERT_FALSE(c.opened());
        EXPECT_EQ(k.w()->activeFocusItem(), opener) << "the focus comes back";
        EXPECT_TRUE(focusedRing()) << "with its ring";
    }
}

// A click presses a button without taking the focus or showing a ring, so
// typing in the text field is not interrupted.
TEST(KeyboardAccess, AClickLeavesTheFocusWhereItWas)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    ASSERT_TRUE(k.tabTo(QStringLiteral("loop")));
    const bool before = k.vc->loop->isOn();
    QQuickItem* vibrate = k.item(QStringLiteral("vibrate"));
    const QPointF centre = vibrate->mapToScene(QPointF(vibrate->width() / 2, vibrate->height() / 2));
    const bool vibBefore = k.vc->vibrate->isOn();
    QTest::mouseClick(k.w(), Qt::LeftButton, {}, centre.toPoint());
    EXPECT_NE(k.vc->vibrate->isOn(), vibBefore);
    EXPECT_EQ(k.focusedView(), u"loop");
    EXPECT_EQ(k.vc->loop->isOn(), before);
}

// Space and Enter press a button: each reaches the button's action.
TEST(KeyboardAccess, SpaceAndEnterPressTheFocusedButton)
{
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        KeyboardWindow k;
        ASSERT_TRUE(k.loaded);
        int taps = 0;
        QObject::connect(k.vc->rateButton, &platform::Control::actionSent, [&] { ++taps; });
        ASSERT_TRUE(k.tabTo(QStringLiteral("rateButton")));
        k.key(key);
        EXPECT_EQ(taps, 1) << "key " << key;
    }
}

// The line buttons from the keyboard pick the line, as their clicks do.
TEST(KeyboardAccess, SpaceOnALineButtonPicksThatLine)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    ASSERT_TRUE(k.vc->l1);
    ASSERT_TRUE(k.tabTo(QStringLiteral("l2Button")));
    k.key(Qt::Key_Space);
    EXPECT_TRUE(k.vc->l2);
    EXPECT_FALSE(k.vc->l1);
    EXPECT_FALSE(k.vc->textSpeed2->isHidden());
}

// Space and Enter toggle a switch, and the toggle is stored.
TEST(KeyboardAccess, SpaceAndEnterToggleASwitchAndStoreIt)
{
    struct Case {
        const char* name;
        const char* key;
    };
    for (const Case c : {Case{"vibrate", "vib"}, Case{"loop", "loop11"}}) {
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            KeyboardWindow k;
            ASSERT_TRUE(k.loaded);
            auto* sw = k.screen.ui.viewAs<platform::Switch>(QString::fromLatin1(c.name));
            ASSERT_NE(sw, nullptr);
            const bool before = sw->isOn();
            ASSERT_TRUE(k.tabTo(QString::fromLatin1(c.name)));
            k.key(key);
            EXPECT_EQ(sw->isOn(), !before) << c.name;
            EXPECT_EQ(k.screen.platform.reopenSettings()->boolForKey(QString::fromLatin1(c.key)), !before) << c.name;
        }
    }
}

// The arrows move a slider by a step of its range and the line takes it.
TEST(KeyboardAccess, ArrowsMoveASliderAndTheLineFollows)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    platform::Slider* speed = k.vc->textSpeed;
    const float before = speed->value();
    ASSERT_TRUE(k.tabTo(QStringLiteral("textSpeed")));
    k.key(Qt::Key_Right);
    k.key(Qt::Key_Right);
    const float step = (speed->maximumValue() - speed->minimumValue()) / 40;
    EXPECT_NEAR(speed->value(), before + 2 * step, 1e-4);
    EXPECT_NEAR(k.vc->line(lumino::Line::One).speed(), speed->value(), 1e-4);
    k.key(Qt::Key_Left);
    EXPECT_NEAR(speed->value(), before + step, 1e-4);
    EXPECT_NEAR(k.screen.platform.reopenSettings()->floatForKey(QStringLiteral("textSpeed")), before + step, 1e-4);

    platform::Slider* colour = k.vc->sliderColorText;
    const float hue = colour->value();
    ASSERT_TRUE(k.tabTo(QStringLiteral("sliderColorText")));
    k.key(Qt::Key_Left);
    EXPECT_LT(colour->value(), hue);
    // The preview takes the new colour.
    EXPECT_NEAR(k.vc->subScrollingLabel->textColor().hsvHueF(), colour->value() / 359, 1e-3);
}

// Home and End take a slider to its ends, as a drag to the end does: the
// line follows and the value is stored; the slider keeps following the model.
TEST(KeyboardAccess, HomeAndEndTakeASliderToItsEnds)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    platform::Slider* speed = k.vc->textSpeed;
    ASSERT_TRUE(k.tabTo(QStringLiteral("textSpeed")));
    k.key(Qt::Key_End);
    EXPECT_FLOAT_EQ(speed->value(), speed->maximumValue());
    EXPECT_NEAR(k.vc->line(lumino::Line::One).speed(), speed->maximumValue(), 1e-4);
    EXPECT_NEAR(k.screen.platform.reopenSettings()->floatForKey(QStringLiteral("textSpeed")), speed->maximumValue(), 1e-4);
    k.key(Qt::Key_Home);
    EXPECT_FLOAT_EQ(speed->value(), speed->minimumValue());
    EXPECT_NEAR(k.screen.platform.reopenSettings()->floatForKey(QStringLiteral("textSpeed")), speed->minimumValue(), 1e-4);
    k.key(Qt::Key_Right);
    EXPECT_NEAR(speed->value(), speed->minimumValue() + (speed->maximumValue() - speed->minimumValue()) / 40, 1e-4);
    // Set from code afterwards, the slider on the screen shows it.
    speed->setValue(4);
    EXPECT_NEAR(k.control(QStringLiteral("textSpeed"))->property("value").toDouble(), 4, 1e-4);
}

// While the text is being edited Ctrl+1 and Ctrl+2 pick no line: what was
// typed stays in the field, on the line it was typed for.
TEST(KeyboardAccess, CtrlAndALineNumberKeepTheTypingWhileEditing)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    ASSERT_TRUE(k.tabTo(QStringLiteral("TBDisplayed")));
    k.type(QStringLiteral("typed"));
    ASSERT_TRUE(k.vc->TBDisplayed->isEditing());
    const QString typed = k.vc->TBDisplayed->text();
    ASSERT_TRUE(typed.endsWith(QStringLiteral("typed")));
    k.key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(k.vc->l1);
    EXPECT_EQ(k.vc->TBDisplayed->text(), typed);
    EXPECT_TRUE(k.vc->TBDisplayed->isEditing());
    // After Done, Ctrl+2 picks line 2 again.
    k.key(Qt::Key_Return);
    ASSERT_FALSE(k.vc->TBDisplayed->isEditing());
    k.key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(k.vc->l2);
}

// The arrows choose the grid segment by segment; the choice is stored.
TEST(KeyboardAccess, ArrowsChooseTheGridAndItIsStored)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    platform::SegmentedControl* matrix = k.vc->matrix;
    matrix->setSelectedSegmentIndex(0);
    ASSERT_TRUE(k.tabTo(QStringLiteral("matrix")));
    k.key(Qt::Key_Right);
    EXPECT_EQ(matrix->selectedSegmentIndex(), 1);
    k.key(Qt::Key_Right);
    k.key(Qt::Key_Right); // stays on the last segment
    EXPECT_EQ(matrix->selectedSegmentIndex(), 2);
    EXPECT_EQ(k.screen.platform.reopenSettings()->intForKey(QStringLiteral("matrix")), 2);
    k.key(Qt::Key_Left);
    EXPECT_EQ(matrix->selectedSegmentIndex(), 1);
    EXPECT_EQ(k.screen.platform.reopenSettings()->intForKey(QStringLiteral("matrix")), 1);
}

// An emoji palette: the arrows move the keyboard's cursor without typing,
// Space and Enter add the emoji under it to the text being edited.
TEST(KeyboardAccess, AnEmojiPaletteAddsTheEmojiUnderTheCursor)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    k.vc->TBDisplayed->setText(QStringLiteral("H"));
    ASSERT_TRUE(k.tabTo(QStringLiteral("TBDisplayed")));
    k.type(QStringLiteral("i"));
    ASSERT_TRUE(k.vc->TBDisplayed->isEditing());
    ASSERT_EQ(k.vc->TBDisplayed->text(), u"Hi");
    // The palettes fade in with the editing layout.
    for (int i = 0; i < 50; ++i)
        k.screen.platform.clock().advanceBy(10ms);
    ASSERT_TRUE(k.tabTo(QStringLiteral("emotwo")));
    k.key(Qt::Key_Right);
    k.key(Qt::Key_Right);
    EXPECT_EQ(k.vc->TBDisplayed->text(), u"Hi");
    k.key(Qt::Key_Space);
    EXPECT_EQ(k.vc->TBDisplayed->text(), QStringLiteral(u"Hi\U0001F381"));
    k.key(Qt::Key_Left);
    k.key(Qt::Key_Return);
    EXPECT_EQ(k.vc->TBDisplayed->text(), QStringLiteral(u"Hi\U0001F381\U0001F382"));
    // Enter stayed with the palette: the line is still being edited.
    EXPECT_TRUE(k.vc->TBDisplayed->isEditing());
}

// The list from the keyboard: the arrows move the current row, Enter puts
// its message on the selected line (stored), Delete deletes its file.
TEST(KeyboardAccess, TheListSelectsAndDeletesFromTheKeyboard)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    k.vc->addStringToFileList(QStringLiteral("Alpha"));
    k.vc->addStringToFileList(QStringLiteral("Beta"));
    QCoreApplication::processEvents();
    QQuickItem* list = k.control(QStringLiteral("tableView"));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->property("count").toInt(), 3);
    const auto current = [&] { return list->property("currentItem").value<QQuickItem*>(); };

    ASSERT_TRUE(k.tabTo(QStringLiteral("tableView")));
    const int start = list->property("currentIndex").toInt();
    k.key(Qt::Key_Down);
    EXPECT_EQ(list->property("currentIndex").toInt(), start + 1);
    ASSERT_NE(current(), nullptr);
    const QString message = current()->property("text").toString();
    ASSERT_FALSE(message.isEmpty());
    k.key(Qt::Key_Return);
    EXPECT_EQ(k.vc->TBDisplayed->text(), message);
    EXPECT_EQ(k.vc->subScrollingLabel->text(), message);
    EXPECT_EQ(k.screen.platform.reopenSettings()->stringForKey(QStringLiteral("TBDisplayed")), message);

    const int files = int(QDir(k.screen.platform.documents()).entryList(QDir::Files).size());
    const int rows = list->property("count").toInt();
    k.key(Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->property("count").toInt(), rows - 1);
    EXPECT_EQ(int(QDir(k.screen.platform.documents()).entryList(QDir::Files).size()), files - 1);
    for (int i = 0; i < list->property("count").toInt(); ++i) {
        list->setProperty("currentIndex", i);
        EXPECT_NE(current()->property("text").toString(), message) << "the deleted row is gone";
    }
}

// Delete removes the focused message at once; Ctrl+Z brings the last one
// deleted back (the same file name and bytes, at its place in the list), then
// the one before it. While a text is being edited Ctrl+Z is the field's own.
TEST(KeyboardAccess, CtrlZBringsBackTheDeletedMessagesOneByOne)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    const QDir documents(k.screen.platform.documents());
    const auto files = [&] {
        QMap<QString, QByteArray> all;
        for (const QString& name : documents.entryList(QDir::Files)) {
            QFile f(documents.filePath(name));
            f.open(QIODevice::ReadOnly);
            all.insert(name, f.readAll());
        }
        return all;
    };
    const QMap<QString, QByteArray> before = files();
    ASSERT_GE(before.size(), 3);
    QQuickItem* list = k.control(QStringLiteral("tableView"));
    ASSERT_NE(list, nullptr);
    const auto rowText = [&](int row) {
        list->setProperty("currentIndex", row);
        return list->property("currentItem").value<QQuickItem*>()->property("text").toString();
    };
    QStringList rows;
    for (int i = 0; i < list->property("count").toInt(); ++i)
        rows << rowText(i);

    ASSERT_TRUE(k.tabTo(QStringLiteral("tableView")));
    list->setProperty("currentIndex", 1);
    k.key(Qt::Key_Delete);
    list->setProperty("currentIndex", 1);
    k.key(Qt::Key_Delete);
    QCoreApplication::processEvents();
    ASSERT_EQ(files().size(), before.size() - 2);
    ASSERT_EQ(list->property("count").toInt(), rows.size() - 2);

    k.key(Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(files().size(), before.size() - 1);
    EXPECT_EQ(rowText(1), rows.at(2)) << "the last one deleted is back at its place";
    k.key(Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(files(), before) << "the same names and bytes";
    QStringList after;
    for (int i = 0; i < list->property("count").toInt(); ++i)
        after << rowText(i);
    EXPECT_EQ(after, rows);
    // Nothing more to bring back: nothing changes.
    k.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(files(), before);

    // The swipe's Delete is undone the same way.
    swipeLeft(k.w(), list->property("currentItem").value<QQuickItem*>());
    QQuickItem* button = findItem(list, named(QStringLiteral("deleteButton")), Visibility::VisibleOnly);
    ASSERT_NE(button, nullptr);
    clickItem(k.w(), button);
    QCoreApplication::processEvents();
    ASSERT_EQ(files().size(), before.size() - 1);
    k.key(Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(files(), before);

    // In the field being edited, Ctrl+Z undoes the typing, not a delete.
    list->setProperty("currentIndex", 0);
    ASSERT_TRUE(k.tabTo(QStringLiteral("tableView")));
    k.key(Qt::Key_Delete);
    QCoreApplication::processEvents();
    ASSERT_EQ(files().size(), before.size() - 1);
    ASSERT_TRUE(k.tabTo(QStringLiteral("TBDisplayed")));
    k.type(QStringLiteral("x"));
    ASSERT_TRUE(k.vc->TBDisplayed->isEditing());
    k.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(files().size(), before.size() - 1);
}

// The info screen's buttons from the keyboard: Tab stays on the screen and
// reaches them; Space presses the focused one.
TEST(KeyboardAccess, TheInfoScreensButtonsTakeTabAndSpace)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    ASSERT_TRUE(k.tabTo(QStringLiteral("infoButton")));
    k.key(Qt::Key_Space);
    QCoreApplication::processEvents();
    ASSERT_NE(k.screen.platform.screens.top(), k.vc) << "the info screen is up";
    QStringList reached;
    for (int i = 0; i < 8; ++i) {
        k.key(Qt::Key_Tab);
        QQuickItem* f = k.w()->activeFocusItem();
        for (QQuickItem* p = f; p; p = p->parentItem())
            if (!p->objectName().isEmpty()) {
                reached.append(p->objectName());
                break;
            }
    }
    for (const char* name : {"supportButton", "reviewButton", "appsButton", "giftButton", "facebook", "twitter",
                             "doneButton"})
        EXPECT_TRUE(reached.contains(QString::fromLatin1(name))) << name << " in " << reached.join(u' ').toStdString();
    while (!k.w()->activeFocusItem()->parentItem()->parentItem()->objectName().startsWith(u"doneButton"))
        k.key(Qt::Key_Tab);
    k.key(Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(k.screen.platform.screens.top(), k.vc) << "Done closed it";
}

// An alert's buttons take Tab, show the ring and answer Space by index; the
// screen reader hears the alert's title and each button's title.
TEST(KeyboardAccess, AnAlertsButtonsTakeTabAndSpace)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    struct : platform::AlertViewDelegate {
        void alertViewClickedButtonAtIndex(platform::AlertView*, int index) override { answers.append(index); }
        QList<int> answers;
    } delegate;
    k.alerts.show(new platform::AlertView(QStringLiteral("Rate Lumino"), QStringLiteral("Enjoying it?"), &delegate,
                                          QStringLiteral("No, thanks"), {QStringLiteral("Rate it now")}));
    QCoreApplication::processEvents();
    const QList<Node> tree = accessibilityTree(k.w());
    const auto has = [&](QAccessible::Role role, const QString& name) {
        return std::any_of(tree.begin(), tree.end(), [&](const Node& n) { return n.role == role && n.name == name; });
    };
    EXPECT_TRUE(has(QAccessible::AlertMessage, QStringLiteral("Rate Lumino")));
    EXPECT_TRUE(has(QAccessible::Button, QStringLiteral("No, thanks")));
    EXPECT_TRUE(has(QAccessible::Button, QStringLiteral("Rate it now")));

    k.key(Qt::Key_Tab);
    k.key(Qt::Key_Tab);
    QQuickItem* focused = k.w()->activeFocusItem();
    ASSERT_NE(focused, nullptr);
    ASSERT_EQ(focused->objectName(), u"alertButton1");
    EXPECT_TRUE(focused->property("visualFocus").toBool());
    k.key(Qt::Key_Space);
    EXPECT_EQ(delegate.answers, QList<int>{1});
}

TEST(KeyboardAccess, EveryControlInTheAccessibilityTreeHasARoleAndAName)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    const QList<Node> tree = accessibilityTree(k.w());
    ASSERT_FALSE(tree.isEmpty());
    int controls = 0;
    for (const Node& n : tree) {
        if (!interactive(n.role))
            continue;
        ++controls;
        EXPECT_FALSE(n.name.trimmed().isEmpty()) << "an item of role " << n.role << " has no name: " << (n.object ? n.object->metaObject()->className() : "?") << " " << (n.object ? n.object->property("text").toString().toStdString() : "") << " visible " << (n.object ? n.object->property("visible").toBool() : 0);
    }
    // Every control Tab reaches is one of them, with a name.
    for (const QString& name : readingOrder) {
        QQuickItem* c = k.control(name);
        ASSERT_NE(c, nullptr) << name.toStdString();
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
        ASSERT_NE(a, nullptr) << name.toStdString();
        EXPECT_TRUE(interactive(a->role())) << name.toStdString() << " has role " << a->role();
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << name.toStdString();
    }
    EXPECT_GE(controls, readingOrder.size());
}

// What a screen reader says for the controls, role, name and state, from the
// screen's description (the names the screen shows, or a purpose for a glyph).
TEST(KeyboardAccess, TheTreeNamesEachControlAndItsState)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    k.vc->loop->setOn(true);
    k.vc->vibrate->setOn(false);
    k.vc->matrix->setSelectedSegmentIndex(1);
    const QList<Node> tree = accessibilityTree(k.w());
    const auto find = [&](QAccessible::Role role, const QString& name) -> const Node* {
        for (const Node& n : tree)
            if (n.role == role && n.name == name)
                return &n;
        return nullptr;
    };
    struct Expected {
        QAccessible::Role role;
        const char16_t* name;
    };
    for (const Expected& e : {Expected{QAccessible::Button, u"DISPLAY"}, Expected{QAccessible::Button, u"Save message"},
                              Expected{QAccessible::Button, u"Line 1"}, Expected{QAccessible::Button, u"Line 2"},
                              Expected{QAccessible::Button, u"Share"}, Expected{QAccessible::Button, u"About Lumino"},
                              Expected{QAccessible::Button, u"Rate Lumino"}, Expected{QAccessible::Slider, u"Speed of line 1"},
                              Expected{QAccessible::Slider, u"Colour of line 1"}, Expected{QAccessible::Grouping, u"Grid"},
                              Expected{QAccessible::CheckBox, u"No grid"}, Expected{QAccessible::CheckBox, u"Loop"}})
        EXPECT_NE(find(e.role, QString::fromUtf16(e.name)), nullptr) << QString::fromUtf16(e.name).toStdString();

    const Node* loop = find(QAccessible::CheckBox, QStringLiteral("Loop"));
    const Node* vibrate = find(QAccessible::CheckBox, QStringLiteral("Vibrate"));
    ASSERT_TRUE(loop && vibrate);
    EXPECT_TRUE(loop->state.checked);
    EXPECT_FALSE(vibrate->state.checked);
    // The grid's segments are toggles, the chosen one on; an emoji is a button.
    const Node* round = find(QAccessible::CheckBox, QStringLiteral("Round"));
    const Node* none = find(QAccessible::CheckBox, QStringLiteral("No grid"));
    ASSERT_TRUE(round && none);
    EXPECT_TRUE(round->state.checked);
    EXPECT_FALSE(none->state.checked);
    const Node* display = find(QAccessible::Button, QStringLiteral("DISPLAY"));
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(display->description.isEmpty());

    // The emoji palettes, faded out until a line is edited, are not read out
    // until they show; then each emoji is a button.
    EXPECT_EQ(find(QAccessible::Button, QStringLiteral(u"🎁")), nullptr);
    ASSERT_TRUE(k.tabTo(QStringLiteral("TBDisplayed")));
    k.type(QStringLiteral("i"));
    ASSERT_TRUE(k.vc->TBDisplayed->isEditing());
    for (int i = 0; i < 50; ++i)
        k.screen.platform.clock().advanceBy(10ms);
    const QList<Node> editing = accessibilityTree(k.w());
    EXPECT_TRUE(std::any_of(editing.begin(), editing.end(), [](const Node& n) {
        return n.role == QAccessible::Button && n.name == QStringLiteral(u"🎁");
    }));
}

// The glyph and picture buttons say their name in a tooltip; a button whose
// title is its name needs none.
TEST(KeyboardAccess, IconButtonsHaveTooltipsWithTheirNames)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    const auto tip = [&](const QString& name) { return k.control(name)->property("toolTipText").toString(); };
    EXPECT_EQ(tip(QStringLiteral("addButton")), u"Save message");
    EXPECT_EQ(tip(QStringLiteral("l1Button")), u"Line 1");
    EXPECT_EQ(tip(QStringLiteral("l2Button")), u"Line 2");
    EXPECT_EQ(tip(QStringLiteral("infoButton")), u"About Lumino");
    EXPECT_EQ(tip(QStringLiteral("buttonSMS")), u"Share");
    EXPECT_EQ(tip(QStringLiteral("displayButton")), u"");

    // Hovering shows it.
    QQuickItem* info = k.item(QStringLiteral("infoButton"));
    const QPointF centre = info->mapToScene(QPointF(info->width() / 2, info->height() / 2));
    QTest::mouseMove(k.w(), centre.toPoint());
    QObject* toolTip = k.control(QStringLiteral("infoButton"))->findChild<QObject*>(QStringLiteral("toolTip"));
    ASSERT_NE(toolTip, nullptr);
    EXPECT_TRUE(toolTip->property("visible").toBool());
    EXPECT_EQ(toolTip->property("text").toString(), u"About Lumino");
}

// The ring on each kind of control, drawn where the control is; pictures of
// it for a person to look at.
TEST(KeyboardAccess, ScreenshotsOfTheFocusRing)
{
    KeyboardWindow k;
    ASSERT_TRUE(k.loaded);
    for (const QString& name : {QStringLiteral("tableView"), QStringLiteral("TBDisplayed"), QStringLiteral("addButton"),
                                QStringLiteral("loop"), QStringLiteral("textSpeed"), QStringLiteral("matrix")}) {
        ASSERT_TRUE(k.tabTo(name));
        k.screenshot(QStringLiteral("focus-") + name);
        const QImage focused = k.w()->grabWindow();
        k.key(Qt::Key_Tab);
        const QImage after = k.w()->grabWindow();
        QQuickItem* c = k.control(name);
        const qreal dpr = focused.devicePixelRatio();
        const QRect r = c->mapRectToScene(QRectF(-4, -4, c->width() + 8, c->height() + 8)).toAlignedRect();
        // The ring's colour is drawn around the control while it has the
        // focus, and gone once Tab has moved on.
        const auto ring = [](QColor p) { return p.red() > 220 && p.green() > 180 && p.blue() < 110; };
        int ringPixels = 0;
        for (int x = int(r.left() * dpr); x < int(r.right() * dpr); ++x)
            for (int y = int(r.top() * dpr); y < int(r.bottom() * dpr); ++y)
                if (focused.rect().contains(x, y) && ring(focused.pixelColor(x, y)) && !ring(after.pixelColor(x, y)))
                    ++ringPixels;
        EXPECT_GT(ringPixels, int(r.width())) << name.toStdString();
    }
}

} // namespace
