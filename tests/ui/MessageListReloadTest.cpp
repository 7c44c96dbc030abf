// The saved messages' list after a save, in the real window: the rows on the
// screen stay and take their new messages, the list goes back to its top, no
// row stays swiped open over another message, and rows that show the same
// message as before are kept as they were.

#include "LiveWindow.h"
#include "support/WindowInput.h"

#include "library/MessageStore.h"
#include "platform/controls/TextField.h"
#include "library/MessageLibrary.h"

#include <QPointer>
#include <QTextDocumentFragment>

namespace {

QQuickItem* listOf(const LiveWindow& lw)
{
    QQuickItem* view = lw.item(QStringLiteral("tableView"));
    return view ? findItem(view, [](QQuickItem* i) { return i->inherits("QQuickListView"); }) : nullptr;
}

QQuickItem* rowAt(QQuickItem* list, int index)
{
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
    return item;
}

QString rowText(QQuickItem* row)
{
    QObject* text = row->property("contentItem").value<QObject*>();
    return text ? QTextDocumentFragment::fromHtml(text->property("text").toString()).toPlainText() : QString();
}

double swipePosition(QQuickItem* row)
{
    QObject* swipe = row->property("swipe").value<QObject*>();
    return swipe ? swipe->property("position").toDouble() : 0.0;
}

struct ListWindow : LiveWindow {
    ListWindow()
    {
        if (!loaded)
            return;
        // Each with an emoji: a row cuts such a text to what it can show.
        for (int i = 0; i < 30; ++i)
            vc->addStringToFileList(QStringLiteral(u"Message %1 ❤").arg(i));
        vc->updateDataInTable();
        w()->requestActivate();
        loaded = QTest::qWaitForWindowActive(w());
        list = listOf(*this);
        w()->grabWindow();
    }
    // The user's way: a click on the text field, the text typed (an emoji
    // added as its palette adds it), Enter.
    void typeAndConfirm(const QString& text)
    {
        click(QStringLiteral("TBDisplayed"));
        vc->TBDisplayed->setText(QString());
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(w(), c.toLatin1());
            else
                vc->TBDisplayed->setText(vc->TBDisplayed->text() + c);
        }
        ASSERT_EQ(vc->TBDisplayed->text(), text);
        QTest::keyClick(w(), Qt::Key_Return);
        QCoreApplication::processEvents();
        w()->grabWindow();
    }
    // What the saved message of row `index` holds, read from its file.
    QString savedText(int index) const
    {
        const QStringList names = vc->library().doclist();
        const int file = int(names.size()) - 1 - index; // the newest is at the top
        QFile f(screen.platform.documents() + u'/' + names.value(file));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QQuickItem* list = nullptr;
};

} // namespace

TEST(MessageListReload, ANewMessageIsAtTheTopAndEveryRowShowsItsOwnMessage)
{
    ListWindow lw;
    ASSERT_TRUE(lw.loaded);
    ASSERT_NE(lw.list, nullptr);
    const int rows = lw.list->property("count").toInt();
    // Scrolled down a little, with a row swiped open to its Delete button.
    lw.list->setProperty("contentY", 120.0);
    lw.w()->grabWindow();
    QQuickItem* swiped = rowAt(lw.list, 4);
    ASSERT_NE(swiped, nullptr);
    swipeLeft(lw.w(), swiped);
    ASSERT_GT(std::abs(swipePosition(swiped)), 0.5) << "the row is swiped open";

    lw.typeAndConfirm(QStringLiteral("Fresh message"));
    lw.fades->advanceBy(1.0); // an open row slides shut

    EXPECT_EQ(lw.list->property("count").toInt(), rows + 1);
    EXPECT_EQ(lw.list->property("contentY").toDouble(), lw.list->property("originY").toDouble())
        << "the list is back at its top";
    int shown = 0;
    for (int i = 0; i < rows + 1; ++i) {
        QQuickItem* row = rowAt(lw.list, i);
        if (!row)
            continue;
        ++shown;
        EXPECT_EQ(rowText(row), lw.savedText(i)) << "row " << i;
        EXPECT_EQ(swipePosition(row), 0.0) << "row " << i << " is not left swiped open";
    }
    EXPECT_GE(shown, 5);
    ASSERT_NE(rowAt(lw.list, 0), nullptr);
    EXPECT_EQ(rowText(rowAt(lw.list, 0)), u"Fresh message");
}

TEST(MessageListReload, RowsThatShowTheSameMessageAreKeptAsTheyWere)
{
    ListWindow lw;
    ASSERT_TRUE(lw.loaded);
    ASSERT_NE(lw.list, nullptr);
    QList<QPointer<QQuickItem>> before;
    QStringList texts;
    for (int i = 0; QQuickItem* row = rowAt(lw.list, i); ++i) {
        before.append(row);
        texts.append(rowText(row));
    }
    ASSERT_GE(before.size(), 5);
    const QStringList filesBefore = lw.vc->library().doclist();

    // The top message saved again: a new file replaces its earlier copy, and
    // the list shows the same messages in the same order.
    lw.typeAndConfirm(texts.first());

    ASSERT_NE(lw.vc->library().doclist(), filesBefore) << "the save wrote a new file";
    for (int i = 0; i < before.size(); ++i) {
        ASSERT_FALSE(before[i].isNull()) << "row " << i << " was made anew";
        EXPECT_EQ(rowAt(lw.list, i), before[i].data()) << "row " << i;
        EXPECT_EQ(rowText(before[i]), texts[i]) << "row " << i;
    }
}
