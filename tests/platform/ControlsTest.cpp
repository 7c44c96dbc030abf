/*
 * Drives the platform's controls, labels and animations directly, with no window or event loop,
 * and checks their state after each call. Calls named with `user`, and a button's `tap`, stand for
 * what a person does; plain setters stand for program code. A `QSignalSpy` attached before the
 * calls under test counts the signals they send, so a change from code can be told from a user's.
 * The text field tests also cover its length limit, its line breaks and its delegate.
 */
#include "platform/Animation.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/SegmentedControl.h"
#include "platform/controls/Slider.h"
#include "platform/controls/Switch.h"
#include "platform/controls/TextField.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace platform;

TEST(Slider, ClampsToItsRangeAndSendsNothingWhenSetFromCode)
{
    Slider s;
    s.setRange(1.5f, 6.0f);
    QSignalSpy actions(&s, &Control::actionSent);
    // NaN ends at the lower bound. As NaN equals nothing, not even itself, the comparison below
    // would fail if the slider held one.
    const std::pair<float, float> cases[] = {{0, 1.5f}, {9, 6}, {3, 3}, {1.5f, 1.5f}, {6, 6},
                                             {std::numeric_limits<float>::quiet_NaN(), 1.5f}};
    for (auto [in, out] : cases) {
        s.setValue(in);
        EXPECT_EQ(s.value(), out) << in;
    }
    EXPECT_EQ(actions.count(), 0);
}

TEST(Slider, AUserChangeClampsAndSendsTheAction)
{
    Slider s;
    s.setRange(0, 359);
    QSignalSpy actions(&s, &Control::actionSent);
    s.userSetValue(400);
    EXPECT_EQ(s.value(), 359.0f);
    ASSERT_EQ(actions.count(), 1);
    // The first argument of the first recorded signal: the action carries its sender.
    EXPECT_EQ(actions.at(0).at(0).value<QObject*>(), &s);
}

TEST(Slider, NarrowingTheRangeClampsTheHeldValue)
{
    Slider s;
    s.setRange(0, 10);
    s.setValue(0);
    // No `setValue` follows, so `setRange` itself must move the held 0 up to 1.5.
    s.setRange(1.5f, 6);
    EXPECT_EQ(s.value(), 1.5f);
}

TEST(Switch, SetOnFromCodeIsSilentAndAToggleSends)
{
    Switch sw;
    QSignalSpy actions(&sw, &Control::actionSent);
    // Passing true as the second argument must not make the change send an action either.
    sw.setOn(true, true);
    EXPECT_TRUE(sw.isOn());
    EXPECT_EQ(actions.count(), 0);
    sw.userToggle();
    EXPECT_FALSE(sw.isOn());
    EXPECT_EQ(actions.count(), 1);
}

TEST(SegmentedControl, MomentarySegmentsSendEveryTapAndKeepNoSelection)
{
    SegmentedControl seg;
    seg.setTitles({"a", "b", "c"});
    seg.setMomentary(true);
    // Neither a segment's index nor the -1 of no selection, so a handler that never ran would
    // show.
    int seen = -2;
    QObject::connect(&seg, &Control::actionSent, [&] { seen = seg.selectedSegmentIndex(); });
    QSignalSpy actions(&seg, &Control::actionSent);
    seg.userSelect(1);
    EXPECT_EQ(seen, 1); // the action reads the tapped segment
    // A momentary control is back at -1 after the first tap, so the same segment counts as a fresh
    // one.
    seg.userSelect(1);
    EXPECT_EQ(actions.count(), 2);
    EXPECT_EQ(seg.selectedSegmentIndex(), -1);
    seg.userSelect(7); // no such segment
    EXPECT_EQ(actions.count(), 2);
}

TEST(SegmentedControl, ReselectingTheSelectedSegmentSendsNothing)
{
    SegmentedControl seg;
    seg.setTitles({"a", "b"});
    QSignalSpy actions(&seg, &Control::actionSent);
    // The first tap on segment 0 sends, so a new control does not start with it selected; the
    // repeat is the silent one.
    seg.userSelect(0);
    seg.userSelect(0);
    seg.userSelect(1);
    EXPECT_EQ(actions.count(), 2);
}

TEST(Controls, HiddenOrTransparentControlsTakeNoTouches)
{
    Button b;
    QSignalSpy taps(&b, &Control::actionSent);
    b.setHidden(true);
    b.tap();
    // Shown again before the alpha drops to 0, so each condition is tested by itself.
    b.setHidden(false);
    b.setAlpha(0);
    b.tap();
    EXPECT_EQ(taps.count(), 0);
    b.setAlpha(1);
    b.tap();
    EXPECT_EQ(taps.count(), 1);
}

// A field with a length holds no more, typed or set from code, and never
// half of a surrogate pair; the notice lasts until a text fits.
TEST(TextField, HoldsNoMoreThanItsLengthAndSaysWhenItCut)
{
    platform::TextField field;
    field.setMaximumLength(5);
    QSignalSpy notices(&field, &platform::TextField::lengthNoticeChanged);
    struct Case {
        QString given;
        QString kept;
        bool cut;
    };
    // One character that takes two UTF-16 units, and the limit counts units: after "abc" it fills
    // 5 exactly, while after "abcd" it would need 6 and is dropped whole.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The order matters to the notice count: two cuts in a row signal once, and so do the two
    // fitting texts after them.
    const QList<Case> cases = {
        {"abc", "abc", false},
        {"abcdef", "abcde", true},
        {"abcd" + smile, "abcd", true},
        {"abc" + smile, "abc" + smile, false},
        {"abcde", "abcde", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        field.userEditText(c.given);
        EXPECT_EQ(field.text(), c.kept);
        EXPECT_EQ(field.lengthNotice().isEmpty(), !c.cut);
    }
    EXPECT_EQ(notices.count(), 2); // on at the first cut, off at the first text that fits
    field.setText(QString(9, u'z'));
    EXPECT_EQ(field.text(), "zzzzz");
    EXPECT_EQ(field.lengthNotice(), "A message holds at most 5 characters; the rest was cut.");
}

// The field holds one line: each line break a user's edit brings becomes a
// space.
TEST(TextField, AUsersLineBreakBecomesASpace)
{
    TextField field;
    struct Case {
        QString given;
        QString kept;
    };
    // Each break character is replaced by itself, so "\r\n" gives two spaces. U+2028 and U+2029
    // are Unicode's line and paragraph separators.
    for (const Case& c : {Case{"a\nb", "a b"}, Case{"a\r\nb", "a  b"}, Case{QStringLiteral(u"\u2028x\u2029"), " x "},
                          Case{"plain", "plain"}}) {
        SCOPED_TRACE(c.given.toStdString());
        field.userEditText(c.given);
        EXPECT_EQ(field.text(), c.kept);
    }
}

TEST(TextField, TellsItsDelegateWhenEditingBeginsAndOnReturn)
{
    // Declared before the field, which is given its address, so it is destroyed after it.
    struct Delegate : TextFieldDelegate {
        QStringList calls;
        void textFieldDidBeginEditing(TextField* f) override { calls << "begin:" + f->text(); }
        bool textFieldShouldReturn(TextField* f) override
        {
            calls << "return:" + f->text();
            return true;
        }
    } delegate;
    TextField field;
    field.setDelegate(&delegate);
    field.userBeginEditing();
    field.userEditText("Hi");
    field.userPressReturn();
    EXPECT_EQ(delegate.calls, (QStringList{"begin:", "return:Hi"}));
    // Return does not end editing, even when the delegate answers true; resigning first responder
    // does.
    EXPECT_TRUE(field.isEditing());
    field.resignFirstResponder();
    EXPECT_FALSE(field.isEditing());
}

TEST(Label, SizeToFitMeasuresWithTheFontAndKeepsTheOrigin)
{
    Label label;
    label.setFrame(QRectF(10, 20, 5, 5));
    label.setFont("Verdana", 40);
    label.setText("Hello");
    label.sizeToFit();
    const QRectF small = label.frame();
    EXPECT_EQ(small.topLeft(), QPointF(10, 20));
    EXPECT_GT(small.width(), 40);
    EXPECT_GT(small.height(), 30);
    label.setFont("Verdana", 400);
    label.sizeToFit();
    // Ten times the font size must give over eight times the width, which leaves room for rounding
    // and hinting.
    EXPECT_GT(label.frame().width(), small.width() * 8);
    label.setText("");
    label.sizeToFit();
    EXPECT_EQ(label.frame().size(), QSizeF(0, 0));
    // An empty text measures 0 by 0 but still counts as a text that was set.
    EXPECT_TRUE(label.hasText());
}

TEST(Animation, ModelValuesChangeAtOnceAndCarryTheDuration)
{
    View a, b;
    {
        Animation fade(0.5);
        fade.setAlpha(&a, 0);
        fade.setAlpha(&b, 0);
        EXPECT_EQ(a.alpha(), 1.0); // not before the commit
        fade.commit();
    }
    // Read straight after the commit: the value is already final, without waiting for the half
    // second, which the view only carries as its duration.
    EXPECT_EQ(a.alpha(), 0.0);
    EXPECT_EQ(b.alphaDuration(), 0.5);
    EXPECT_FALSE(a.isVisibleToUser());
}
