#pragma once
// The main screen wired from its description, with a line ready to share,
// and helpers to read back what the share paths stored.

#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"

#include <QImage>

#include <gtest/gtest.h>

#include <optional>

// The first quantisation table of a JPEG file in zig-zag order, as stored.
std::optional<QList<int>> firstQuantisationTable(const QByteArray& jpeg);
// The JPEG luminance table at quality 50 (the standard table), zig-zag order, first 8 entries.
QList<int> standardLuminanceStart();

class SharingTest : public ::testing::Test {
protected:
    void SetUp() override;

    lumino::ViewController& vc() { return *screen.controller; }
    TestPlatform& tp() { return screen.platform; }
    QString snapshotPath() const { return screen.platform.documents() + QStringLiteral("/img.data"); }
    std::optional<QByteArray> snapshot() const;
    // Puts a confirmed text on a line: the preview label holds it, sized to fit.
    void setLine(int line, const QString& text, float slider);
    // A tap on the line's button.
    void selectLine(int line);
    platform::ViewControllerBase* top() { return tp().screens.top(); }

    // The description loaded and both lines filled, no line chosen yet.
    void prepareLines();

    MainScreenHarness screen;
};

// The same screen before either line button was tapped: no line is selected.
class SharingWithoutLine : public SharingTest {
protected:
    void SetUp() override { prepareLines(); }
};
