// The command line's message options: good values taken, values outside a
// control's range brought into it, and bad values refused with a message.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

using lumino::CommandLine;
using lumino::MessageRequest;

namespace {

// Builds the expected request of one table row. The lambdas capture nothing, so they convert to
// this plain function pointer, and a row names just the fields its options set. The rest stay as
// default construction leaves them.
MessageRequest message(void (*fill)(MessageRequest&))
{
    MessageRequest m;
    fill(m);
    return m;
}

struct Accepted {
    QStringList arguments;
    MessageRequest expected;
};

// The whole error text is compared, so a change of wording in the parser has to be made in these
// tables too.
struct Refused {
    QStringList arguments;
    QString error;
};

} // namespace

TEST(CommandLineTest, TakesAndClampsMessageOptions)
{
    // Texts are kept as typed: an empty one is a value of its own, and blanks at the ends and in
    // the middle stay. Numbers are more lenient, as " 35.5 " is read as 35.5.
    const QList<Accepted> cases = {
        {{"--display", "Back in 5 minutes"}, message([](MessageRequest& m) { m.text = "Back in 5 minutes"; })},
        {{"--display=Open"}, message([](MessageRequest& m) { m.text = "Open"; })},
        {{"--display2", ""}, message([](MessageRequest& m) { m.text2 = ""; })},
        {{"--display", "  two  blanks "}, message([](MessageRequest& m) { m.text = "  two  blanks "; })},
        {{"--display", "A", "--display2", "B"}, message([](MessageRequest& m) { m.text = "A"; m.text2 = "B"; })},
        {{"--loop", "on"}, message([](MessageRequest& m) { m.loop = true; })},
        {{"--loop=off"}, message([](MessageRequest& m) { m.loop = false; })},
        {{"--grid", "0"}, message([](MessageRequest& m) { m.grid = 0; })},
        {{"--grid", "2"}, message([](MessageRequest& m) { m.grid = 2; })},
        {{"--grid", "7"}, message([](MessageRequest& m) { m.grid = 2; })},
        {{"--grid", "-1"}, message([](MessageRequest& m) { m.grid = 0; })},
        {{"--speed", "3.25"}, message([](MessageRequest& m) { m.speed = 3.25f; })},
        {{"--speed", "1.5"}, message([](MessageRequest& m) { m.speed = 1.5f; })},
        {{"--speed", "0"}, message([](MessageRequest& m) { m.speed = 1.5f; })},
        {{"--speed2", "100"}, message([](MessageRequest& m) { m.speed2 = 6.0f; })},
        {{"--speed2=-3"}, message([](MessageRequest& m) { m.speed2 = 1.5f; })},
        {{"--hue", "120"}, message([](MessageRequest& m) { m.hue = 120.0f; })},
        {{"--hue", "359"}, message([](MessageRequest& m) { m.hue = 359.0f; })},
        {{"--hue", "400"}, message([](MessageRequest& m) { m.hue = 359.0f; })},
        {{"--hue2", "-10"}, message([](MessageRequest& m) { m.hue2 = 0.0f; })},
        {{"--hue2", " 35.5 "}, message([](MessageRequest& m) { m.hue2 = 35.5f; })},
        {{"--display", "Hi", "--loop", "off", "--grid", "1", "--speed", "4", "--speed2", "2", "--hue", "10",
          "--hue2", "200"},
         message([](MessageRequest& m) {
             m.text = "Hi";
             m.loop = false;
             m.grid = 1;
             m.speed = 4;
             m.speed2 = 2;
             m.hue = 10;
             m.hue2 = 200;
         })},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine cl = CommandLine::parse(c.arguments);
        EXPECT_EQ(cl.error, QString());
        EXPECT_TRUE(cl.message == c.expected);
        // This holds for the row with an empty --display2 as well: a request is empty when no
        // message option was given, not when its text is blank.
        EXPECT_FALSE(cl.message.isEmpty());
    }
}

TEST(CommandLineTest, RefusesBadMessageOptionsWithAClearMessage)
{
    // A number out of range is clamped, but what is not a finite number has no nearest valid
    // value, so "nan" and "inf" are refused like "fast". A grid of 1.5 is refused too, not
    // rounded. The long row is one character over the limit, 4001 against 4000, and two dashes are
    // refused because both lines would want the same input.
    const QList<Refused> cases = {
        {{"--speed", "fast"}, "--speed needs a number, not \"fast\""},
        {{"--speed2", ""}, "--speed2 needs a number, not \"\""},
        {{"--hue", "red"}, "--hue needs a number, not \"red\""},
        {{"--hue2", "nan"}, "--hue2 needs a number, not \"nan\""},
        {{"--speed", "inf"}, "--speed needs a number, not \"inf\""},
        {{"--speed", "3x"}, "--speed needs a number, not \"3x\""},
        {{"--grid", "1.5"}, "--grid must be 0 (no grid), 1 (round) or 2 (square), not \"1.5\""},
        {{"--grid", "square"}, "--grid must be 0 (no grid), 1 (round) or 2 (square), not \"square\""},
        {{"--loop", "yes"}, "--loop must be \"on\" or \"off\", not \"yes\""},
        {{"--display"}, "--display needs a value"},
        {{"--hue"}, "--hue needs a value"},
        {{"--display", QString(MessageRequest::kMaximumTextLength + 1, u'x')}, "--display takes at most 4000 characters"},
        {{"--display", "-", "--display2", "-"}, "only one of --display and --display2 can read standard input"},
        {{"--colour", "3"}, "unknown option --colour (see --help)"},
    };
    for (const Refused& c : cases) {
        // The trace is cut to 60 characters because one row carries a text of 4001.
        SCOPED_TRACE(c.arguments.join(u' ').left(60).toStdString());
        EXPECT_EQ(CommandLine::parse(c.arguments).error, c.error);
    }
}

// The parser reads no input itself: a lone dash as the text just sets that line's flag, and the
// text is fetched later.
TEST(CommandLineTest, ADashReadsTheLineFromStandardInput)
{
    const CommandLine one = CommandLine::parse({"--display", "-", "--display2", "B"});
    EXPECT_EQ(one.error, QString());
    EXPECT_TRUE(one.textFromStandardInput);
    EXPECT_FALSE(one.text2FromStandardInput);
    EXPECT_EQ(one.message.text2, QString("B"));

    const CommandLine two = CommandLine::parse({"--display2=-"});
    EXPECT_TRUE(two.text2FromStandardInput);
    // The text is still to be read at this point, yet the request must already count as given, or
    // a start whose one message option is a dash would look like a start without a message.
    EXPECT_FALSE(two.message.isEmpty());

    // A later text for the same line replaces the dash.
    const CommandLine later = CommandLine::parse({"--display", "-", "--display", "Open"});
    EXPECT_FALSE(later.textFromStandardInput);
    EXPECT_EQ(later.message.text, QString("Open"));
}

TEST(CommandLineTest, TextFromInputDropsOneLineEnding)
{
    struct Case {
        QByteArray input;
        QString text;
    };
    // One ending goes, either "\n" or "\r\n", so that piping from a command such as echo gives the
    // text itself. A second one is part of the text: "Open\n\n" gives "Open\n". Input without an
    // ending, or with no bytes, passes unchanged.
    const QList<Case> cases = {
        {"Open\n", "Open"},
        {"Open\r\n", "Open"},
        {"Open", "Open"},
        {"Open\n\n", "Open\n"},
        {"", ""},
        {"Caf\xc3\xa9 \xe2\x98\xba\n", QString::fromUtf8("Caf\xc3\xa9 \xe2\x98\xba")},
    };
    for (const Case& c : cases) {
        // Starts with a text in it, so the check below fails if a successful call leaves the
        // caller's old error in place.
        QString error = "unset";
        EXPECT_EQ(CommandLine::textFromInput(c.input, &error), c.text);
        EXPECT_EQ(error, QString());
    }
    QString error;
    // 4001 ASCII bytes are 4001 characters, one more than is taken. With no line ending to drop,
    // the length alone causes the refusal.
    CommandLine::textFromInput(QByteArray(MessageRequest::kMaximumTextLength + 1, 'x'), &error);
    EXPECT_EQ(error, "the text on standard input is longer than 4000 characters");
}

// Bytes that are not UTF-8 are refused, as the running sign refuses them,
// never turned into replacement characters.
TEST(CommandLineTest, TextFromInputRefusesWhatIsNotUtf8)
{
    const QList<QByteArray> refused = {
        "\xff\xfe",             // not UTF-8 at all
        "Caf\xc3",              // cut off in the middle of a character
        "Caf\xc3\n",            // likewise, before the line ending
        "\xc0\xaf",             // an overlong form
        "\xed\xa0\x80 half",    // a lone surrogate
        "ok \xf4\x90\x80\x80",  // past U+10FFFF
    };
    for (const QByteArray& bytes : refused) {
        // Shown in hex, since these bytes cannot be printed as text.
        SCOPED_TRACE(bytes.toHex().toStdString());
        QString error;
        // Nothing is returned in part: "Caf" is not handed back when the character after it is cut
        // off.
        EXPECT_EQ(CommandLine::textFromInput(bytes, &error), QString());
        EXPECT_EQ(error, "the text on standard input is not valid UTF-8");
    }
    // The longest text in three-byte characters, with its line ending, fits.
    const QByteArray longest = QString(MessageRequest::kMaximumTextLength, QChar(0x263A)).toUtf8() + "\r\n";
    // The byte limit has to leave room for the longest text allowed: 4000 characters of three
    // bytes each and two bytes of "\r\n" make 12002. Three is the most UTF-8 needs for one QString
    // unit, as a four-byte character takes up two units.
    EXPECT_EQ(longest.size(), CommandLine::kMaximumInputBytes);
    QString error;
    EXPECT_EQ(CommandLine::textFromInput(longest, &error).size(), MessageRequest::kMaximumTextLength);
    EXPECT_EQ(error, QString());
}

// An argument's bytes that are not UTF-8 reach a message option as what
// they are, and the option refuses them, as standard input does; the same
// bytes in valid UTF-8 are the text. The table's refused inputs are those of
// standard input above.
TEST(CommandLineTest, ATextArgumentThatIsNotUtf8IsRefused)
{
    // The row not found in the table above is "Caf\xe9", an accented letter in Latin-1, where the
    // lone byte e9 begins a UTF-8 sequence that never goes on.
    const QList<QByteArray> refused = {"\xff\xfe", "Caf\xc3", "Caf\xe9", "\xc0\xaf", "\xed\xa0\x80 half",
                                       "ok \xf4\x90\x80\x80"};
    for (const QByteArray& bytes : refused) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        for (const char* option : {"--display", "--display2"}) {
            // The bytes go through argumentText first, so the pair is tested together: the
            // conversion must keep the fact that the bytes were invalid for parse to find it.
            const CommandLine cl = CommandLine::parse({option, CommandLine::argumentText(bytes)});
            EXPECT_EQ(cl.error, QStringLiteral("the text of %1 is not valid UTF-8").arg(option));
        }
    }
    // A typed U+FFFD is valid text, so finding that character cannot by itself be the sign of a
    // failed conversion. In the last row the literal is split because "B" is a hex digit and would
    // otherwise be read as part of the escape before it.
    const QList<std::pair<QByteArray, QString>> accepted = {
        {"Caf\xc3\xa9", QString::fromUtf8("Caf\xc3\xa9")},
        {"\xf0\x9f\x98\x80 smile", QString::fromUtf8("\xf0\x9f\x98\x80 smile")},
        {"\xef\xbf\xbd", QString(QChar(0xFFFD))}, // a replacement character typed as one
        {"\xef\xbb\xbf" "BOM", QString(QChar(0xFEFF)) + "BOM"},
    };
    for (const auto& [bytes, text] : accepted) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const CommandLine cl = CommandLine::parse({"--display", CommandLine::argumentText(bytes)});
        EXPECT_EQ(cl.error, QString());
        EXPECT_EQ(cl.message.text, text);
    }
    // Bytes that are no UTF-8 in another option pass as they did.
    EXPECT_EQ(CommandLine::parse({"--data-dir", CommandLine::argumentText("/tmp/caf\xe9")}).error, QString());
}

// A leading byte order mark on standard input is part of the text, as the
// message store keeps it.
TEST(CommandLineTest, TextFromInputKeepsALeadingByteOrderMark)
{
    QString error;
    // The expected mark is built from its code point, so the check does not depend on how a
    // decoder treats a leading mark. The line ending is still dropped.
    EXPECT_EQ(CommandLine::textFromInput("\xef\xbb\xbfHi\n", &error), QString(QChar(0xFEFF)) + "Hi");
    EXPECT_EQ(error, QString());
}

TEST(CommandLineTest, WithoutMessageOptionsTheMessageIsEmpty)
{
    // Options that are not about the message must not make the request count as given.
    const CommandLine cl = CommandLine::parse({"--data-dir", "/tmp/x", "--device-model", "iPad"});
    EXPECT_EQ(cl.error, QString());
    EXPECT_TRUE(cl.message.isEmpty());
}

TEST(CommandLineTest, HelpListsTheMessageOptionsAndTheKeyboard)
{
    const QString help = CommandLine::usage();
    // Each item is looked for on its own, so the help may be reordered or reworded around them.
    for (const char* item : {"--display TEXT", "--display2 TEXT", "--loop on|off", "--grid 0|1|2", "--speed N",
                             "--speed2 N", "--hue N", "--hue2 N", "-platform NAME", "-reverse", "Enter", "Escape", "F11", "Ctrl+1, Ctrl+2",
                             "Ctrl+Q"})
        EXPECT_TRUE(help.contains(QLatin1String(item))) << item;
}

// Qt's standard options go to Qt as given, values included; ours stay ours,
// `--display` above all, which X11's Qt would read as its -display.
TEST(CommandLineTest, QtsOwnOptionsPassToQtAndOursStayOurs)
{
    struct Case {
        QStringList arguments;
        QStringList qt;
        QString text; // line 1's text, "" when none
    };
    // An option that takes a value passes it on as a separate argument or joined by "=", just as
    // it came. After --display the next argument is its text whatever it looks like, so "-reverse"
    // there is shown and does not reach Qt. One dash or two decides between -display and
    // --display.
    const QList<Case> cases = {
        {{"-platform", "offscreen"}, {"-platform", "offscreen"}, ""},
        {{"--platform", "offscreen"}, {"--platform", "offscreen"}, ""},
        {{"-platform=offscreen"}, {"-platform=offscreen"}, ""},
        {{"-reverse", "--display", "Hi"}, {"-reverse"}, "Hi"},
        {{"--display", "Hi", "-display", ":1"}, {"-display", ":1"}, "Hi"},
        {{"-style", "Fusion", "-qwindowgeometry", "900x450+0+0", "-qwindowtitle", "Sign"},
         {"-style", "Fusion", "-qwindowgeometry", "900x450+0+0", "-qwindowtitle", "Sign"},
         ""},
        {{"--display", "-reverse"}, {}, "-reverse"},
        {{"-qmljsdebugger=port:1234"}, {"-qmljsdebugger=port:1234"}, ""},
        {{"-sync", "-nograb"}, {"-sync", "-nograb"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine cl = CommandLine::parse(c.arguments);
        EXPECT_EQ(cl.error, QString());
        EXPECT_EQ(cl.qtArguments, c.qt);
        // An absent text and an empty one look the same here; the table of accepted options above
        // tells them apart.
        EXPECT_EQ(cl.message.text.value_or(QString()), c.text);
    }
}

TEST(CommandLineTest, RefusesWhatNeitherQtNorWeKnow)
{
    // Qt's options are known by their form as well as their name: -reverse takes no value, so
    // "-reverse=yes" is unknown, and -qmljsdebugger is known just with "=" and a value.
    const QList<Refused> cases = {
        {{"-platform"}, "-platform needs a value"},
        {{"-reverse=yes"}, "unknown option -reverse=yes (see --help)"},
        {{"-frobnicate"}, "unknown option -frobnicate (see --help)"},
        {{"-qmljsdebugger"}, "unknown option -qmljsdebugger (see --help)"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine cl = CommandLine::parse(c.arguments);
        EXPECT_EQ(cl.error, c.error);
    }
}

// --sign-scale: "auto" (the device model's points, the default) or pixels
// per point; nothing else.
TEST(CommandLineTest, TakesTheSignScaleOrSaysWhyNot)
{
    struct Case {
        QStringList arguments;
        double scale;
        bool refused;
    };
    // A scale of 0 stands for "auto", which is why a typed 0 is refused. Unlike --speed, a number
    // out of range such as 1000 is refused, not clamped.
    const QList<Case> cases = {
        {{}, 0, false},
        {{"--sign-scale", "auto"}, 0, false},
        {{"--sign-scale", "1"}, 1, false},
        {{"--sign-scale=2.5"}, 2.5, false},
        {{"--sign-scale", "0"}, 0, true},
        {{"--sign-scale", "-1"}, 0, true},
        {{"--sign-scale", "big"}, 0, true},
        {{"--sign-scale", "nan"}, 0, true},
        {{"--sign-scale", "1000"}, 0, true},
        {{"--sign-scale"}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine cl = CommandLine::parse(c.arguments);
        EXPECT_EQ(!cl.error.isEmpty(), c.refused) << cl.error.toStdString();
        // The scale is compared for accepted rows alone. A refusal must name the option, except in
        // the row without a value, where the refusal itself is enough.
        if (!c.refused)
            EXPECT_EQ(cl.signScale, c.scale);
        else if (c.arguments.size() > 1)
            EXPECT_TRUE(cl.error.contains(u"--sign-scale")) << cl.error.toStdString();
    }
    EXPECT_TRUE(CommandLine::usage().contains(QLatin1String("--sign-scale auto|N")));
}

// --screen takes any name; whether a screen has it is known once the
// application runs.
TEST(CommandLineTest, TakesTheSignsScreenByName)
{
    EXPECT_EQ(CommandLine::parse({"--screen", "HDMI-1"}).screen, QStringLiteral("HDMI-1"));
    // "help" is kept like any other name; the parser gives it no special treatment.
    EXPECT_EQ(CommandLine::parse({"--screen=help"}).screen, QStringLiteral("help"));
    EXPECT_FALSE(CommandLine::parse({}).screen.has_value());
    // An empty name is refused, with a pointer to the way to list the names, while no --screen at
    // all leaves the value unset.
    EXPECT_TRUE(CommandLine::parse({"--screen", ""}).error.contains(u"--screen help"));
    EXPECT_TRUE(CommandLine::parse({"--screen"}).error.contains(u"--screen"));
    EXPECT_TRUE(CommandLine::usage().contains(QLatin1String("--screen NAME")));
}

TEST(CommandLineTest, ShowLastStartsIntoTheKeptLines)
{
    EXPECT_TRUE(CommandLine::parse({"--show-last"}).showLast);
    EXPECT_FALSE(CommandLine::parse({}).showLast);
    // The flag and the message options can be given together. An unset loop counts as false here,
    // so losing the option fails the check too.
    EXPECT_TRUE(CommandLine::parse({"--show-last", "--loop", "on"}).message.loop.value_or(false));
    EXPECT_TRUE(CommandLine::usage().contains(QLatin1String("--show-last")));
}
