/*
 * Pins down which characters count as right-to-left letters, then types texts into the main
 * screen's field and checks the direction the controller picks from their share of such letters.
 */
#include "support/ScrollDirection.h"
#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "marquee/TextDirection.h"

#include <gtest/gtest.h>

TEST(TextDirection, LetterSetHasFiftyFiveUnits)
{
    EXPECT_EQ(lumino::rightToLeftLetters().length(), 55);
    // Arabic letters too, but outside the set, so "ةةة غ" below counts none and does not move
    // right.
    for (const char16_t c : {u'\u0629', u'\u063A', u'\u0621', u'\u0649'})
        EXPECT_FALSE(lumino::rightToLeftLetters().contains(QChar(c)));
    for (const char16_t c : {u'\u0627', u'\u064A', u'\u05D0', u'\u05EA', u'\uFB4F'})
        EXPECT_TRUE(lumino::rightToLeftLetters().contains(QChar(c)));
}

TEST(TextDirection, MovesRightOnlyWhenMoreThanHalfTheUnitsAreLetters)
{
    struct Case {
        const char* text;
        bool right;
    };
    // Exactly half is not enough: "אa" has 1 of 2, "אבa" 2 of 3. Length is in UTF-16 units, so the
    // emoji counts twice and "😀א" has 1 of 3.
    const Case cases[] = {
        {"", false},
        {"א", true},
        {"a", false},
        {"אa", false},
        {"אב", true},
        {"אבa", true},
        {"אab", false},
        {"שלום תודה", true},
        {"hello תודה", false},
        {"مرحبا", true},
        {"ةةة غ", false},
        {"😀א", false},
        {"12 אב", false},
        {"ﭏ", true},
    };
    // One screen serves every case, so the direction carries over between them.
    MainScreenHarness screen;
    screen.load();
    auto* vc = screen.controller;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The other direction first, so the case shows setDirection changing it.
        decideDirection(*vc, !c.right);
        ASSERT_EQ(vc->leftToRightLanguage(), !c.right);
        vc->TBDisplayed->setText(QString::fromUtf8(c.text));
        vc->setDirection();
        EXPECT_EQ(vc->leftToRightLanguage(), c.right);
    }
}
