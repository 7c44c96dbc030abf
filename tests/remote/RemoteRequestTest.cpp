// The request format of the instance channel, and how a running sign
// applies a request: the gestures in a user's order, or nothing at all.

#include "RecordingGestures.h"
#include "support/FaultyFileManager.h"
#include "support/TestPlatform.h"

#include "mainscreen/ViewController.h"
#include "marquee/SignModel.h"
#include "platform/InstanceChannel.h"
#include "remote/MessageApplier.h"
#include "remote/RemoteRequest.h"
#include "remote/RemoteRequestServer.h"
#include "remote/ViewControllerGestures.h"
#include "remote/ViewControllerSignState.h"

#include <gtest/gtest.h>

using lumino::MessageApplier;
using lumino::MessageRequest;
using lumino::RemoteRequest;

namespace {

// Fills in the parts a request can set, but leaves `show` and `beepLabel` unset, so tests that
// apply it also see what happens by default: the sign shows afterwards. The numbers already lie
// within the ranges that decode enforces (speed2 is at its upper end of 6, hue2 at its lower end
// of 0, grid at its highest value of 2), so a round trip changes none of them. The second text
// holds a two-byte and a three-byte UTF-8 character.
MessageRequest fullMessage()
{
    MessageRequest m;
    m.text = QStringLiteral("Back in 5 minutes");
    m.text2 = QString::fromUtf8("Caf\xc3\xa9 \xe2\x98\xba");
    m.loop = true;
    m.beep = true;
    m.grid = 2;
    m.speed = 3.5f;
    m.speed2 = 6.0f;
    m.hue = 120.0f;
    m.hue2 = 0.0f;
    return m;
}

// Keeps the handler that a RemoteRequestServer sets on it. A test then plays the sender by calling
// `channel.handler(bytes)` and gets the answer's bytes back as the return value, with no real
// connection in between. The handler is empty until a server has been constructed on the channel.
class FakeChannel final : public platform::InstanceChannel {
public:
    void setHandler(Handler h) override { handler = std::move(h); }
    Handler handler;
};

} // namespace

// Encodes and decodes a full, an empty and a sparse message. `error` starts as "unset" so that the
// last check proves that a successful decode clears it, rather than leaving whatever the caller
// had there.
TEST(RemoteRequestTest, EncodedMessagesDecodeToThemselves)
{
    MessageRequest onlyLine2;
    // A text that is given but empty differs from one that is not given: the first empties the
    // line, the second leaves it alone. The round trip has to keep that difference.
    onlyLine2.text2 = QString();
    for (const MessageRequest& m : {fullMessage(), MessageRequest(), onlyLine2}) {
        QString error = "unset";
        const QByteArray wire = RemoteRequest::encode(m);
        EXPECT_FALSE(wire.contains('\n'));
        const std::optional<MessageRequest> back = RemoteRequest::decode(wire, &error);
        ASSERT_TRUE(back.has_value()) << error.toStdString();
        EXPECT_TRUE(*back == m);
        EXPECT_EQ(error, QString());
    }
}

// A number of the right type but out of range is no error; it is moved to the nearest end of its
// control's range. A value of the wrong type is refused instead, as the next test shows.
TEST(RemoteRequestTest, NumbersAreBroughtIntoTheirControlsRange)
{
    QString error;
    // Each number lies outside its range: speed 99 becomes 6, speed2 -1 becomes 1.5 and grid 9
    // becomes 2. Hue is cut off and not wrapped around the colour circle, so 720 gives 359 where a
    // wrap would give 0, and -5 gives 0 where a wrap would give 355.
    const auto m = RemoteRequest::decode(R"({"version":1,"speed":99,"speed2":-1,"hue":720,"hue2":-5,"grid":9})", &error);
    ASSERT_TRUE(m.has_value()) << error.toStdString();
    EXPECT_EQ(m->speed, 6.0f);
    EXPECT_EQ(m->speed2, 1.5f);
    EXPECT_EQ(m->hue, 359.0f);
    EXPECT_EQ(m->hue2, 0.0f);
    EXPECT_EQ(m->grid, 2);
}

// Pins the exact error text for each kind of malformed request, since that text is what the sender
// gets to read. Nothing is coerced: 1 is not true, "2" is not a number, 1.5 is not rounded, null
// does not count as leaving the key out, and keys are case-sensitive.
TEST(RemoteRequestTest, RefusesWhatIsNotAWellFormedRequest)
{
    struct Case {
        QByteArray request;
        QString error;
    };
    // One character over the limit, the shortest text that must be refused. The expected message
    // spells the limit out as 4000, so changing kMaximumTextLength means changing that row too.
    const QString tooLong = QString(MessageRequest::kMaximumTextLength + 1, u'x');
    const QList<Case> cases = {
        {"", "not JSON (illegal value)"},
        {"hello", "not JSON (illegal value)"},
        {R"({"version":1,"display":"Open")", "not JSON (unterminated string)"},
        {R"(["version",1])", "not a JSON object"},
        {R"({"display":"Open"})", "not a version 1 request"},
        {R"({"version":2,"display":"Open"})", "not a version 1 request"},
        {R"({"version":"1"})", "not a version 1 request"},
        {R"({"version":1,"colour":"red"})", "unknown key \"colour\""},
        {R"({"version":1,"display":5})", "\"display\" is not a string"},
        {R"({"version":1,"display2":null})", "\"display2\" is not a string"},
        {R"({"version":1,"loop":"on"})", "\"loop\" is not true or false"},
        {R"({"version":1,"beep":1})", "\"beep\" is not true or false"},
        {R"({"version":1,"beep":null})", "\"beep\" is not true or false"},
        {R"({"version":1,"beepLabel":true})", "\"beepLabel\" is not a string"},
        {R"({"version":1,"Beep":true})", "unknown key \"Beep\""},
        {R"({"version":1,"grid":1.5})", "\"grid\" is not a whole number"},
        {R"({"version":1,"grid":"2"})", "\"grid\" is not a whole number"},
        {R"({"version":1,"speed":"fast"})", "\"speed\" is not a number"},
        {R"({"version":1,"hue2":[1]})", "\"hue2\" is not a number"},
        {QByteArray(R"({"version":1,"display":")") + tooLong.toUtf8() + R"("})",
         "\"display\" is longer than 4000 characters"},
        // Escapes that spell half a surrogate pair: valid JSON, no text.
        {R"({"version":1,"display":"LS\ud800X"})", "\"display\" holds an unpaired surrogate, which is no text"},
        {R"({"version":1,"display2":"\udc00"})", "\"display2\" holds an unpaired surrogate, which is no text"},
        {R"({"version":1,"display":"\ude00\ud83d"})", "\"display\" holds an unpaired surrogate, which is no text"},
        {R"({"version":1,"display":"end\ud83d"})", "\"display\" holds an unpaired surrogate, which is no text"},
        {R"({"version":1,"id":"a\ud800"})", "\"id\" is not a string of 1 to 128 characters"},
    };
    for (const Case& c : cases) {
        // Only the start of the request goes into the trace, because the row with the overlong
        // text would otherwise print more than 4000 characters with each failure.
        SCOPED_TRACE(c.request.left(60).toStdString());
        QString error;
        EXPECT_FALSE(RemoteRequest::decode(c.request, &error).has_value());
        EXPECT_EQ(error, c.error);
    }
}

TEST(RemoteRequestTest, AnEscapedSurrogatePairIsOneCharacter)
{
    QString error;
    const auto m = RemoteRequest::decode(R"({"version":1,"display":"\ud83d\ude00 Hi"})", &error);
    ASSERT_TRUE(m.has_value()) << error.toStdString();
    EXPECT_EQ(*m->text, QString::fromUtf8("\xf0\x9f\x98\x80 Hi"));
}

// A text that starts with U+FEFF keeps it through the request, as the
// message store keeps it.
TEST(RemoteRequestTest, ALeadingByteOrderMarkIsPartOfTheText)
{
    MessageRequest m;
    // U+FEFF at the start of a byte stream is commonly taken for an encoding mark and dropped by
    // UTF-8 decoders, so a conversion on either side could lose it without any error. The checks
    // print the wire in hex because the character is invisible in a plain message.
    m.text = QString(QChar(0xFEFF)) + "Hi";
    const QByteArray wire = RemoteRequest::encode(m);
    QString error;
    const auto back = RemoteRequest::decode(wire, &error);
    ASSERT_TRUE(back.has_value()) << error.toStdString() << wire.toHex().toStdString();
    EXPECT_EQ(back->text, m.text) << wire.toHex().toStdString();
}

// Covers the answer in both directions: encodeAnswer without an error means success, and with one
// it carries the refusal's reason, which decodeAnswer hands back unchanged, quotes included.
// Success must also clear an old error, hence the "unset" start.
TEST(RemoteRequestTest, AnswersSayWhetherTheRequestWasApplied)
{
    QString error = "unset";
    EXPECT_TRUE(RemoteRequest::decodeAnswer(RemoteRequest::encodeAnswer(), &error));
    EXPECT_EQ(error, QString());
    EXPECT_FALSE(RemoteRequest::decodeAnswer(RemoteRequest::encodeAnswer("unknown key \"x\""), &error));
    EXPECT_EQ(error, "unknown key \"x\"");
    // An answer of no bytes counts as a failure with a message of its own, so a sender never takes
    // silence for success.
    EXPECT_FALSE(RemoteRequest::decodeAnswer("", &error));
    EXPECT_EQ(error, "the running Lumino gave an answer that cannot be read");
}

// The order is the point here. Display mode is left first because the sign was showing, then the
// controls are set, then the texts are confirmed, and display mode is entered last, so the sign
// comes back with the whole message in place. RecordingGestures marks line two with a "2" and
// prints 6.0 as "6", hence "speed2 6".
TEST(MessageApplierTest, LeavesTheSignSetsTheControlsConfirmsTheTextsAndShowsTheSignAgain)
{
    RecordingGestures g;
    g.showing = true;
    MessageApplier::apply(fullMessage(), g);
    EXPECT_EQ(g.steps, QStringList({"leaveDisplay", "loop on", "beep on", "grid 2", "speed 3.5", "speed2 6", "hue 120",
                                    "hue2 0",
                                    "text Back in 5 minutes", QString::fromUtf8("text2 Caf\xc3\xa9 \xe2\x98\xba"),
                                    "enterDisplay"}));
}

// The sign is not showing, so no leaveDisplay is recorded. `loop` set to false is a given value
// and is applied, unlike the parts left unset. With `show` unset, a message that changes something
// still ends in enterDisplay.
TEST(MessageApplierTest, OnTheMainScreenOnlyTheGivenPartsChange)
{
    RecordingGestures g;
    MessageRequest m;
    m.text2 = "Open";
    m.loop = false;
    MessageApplier::apply(m, g);
    EXPECT_EQ(g.steps, QStringList({"loop off", "text2 Open", "enterDisplay"}));
}

// The switch's caption comes back with a state sent as a request; it is no
// part of the message, and alone with "show" it only shows the sign.
TEST(MessageApplierTest, TheBeepCaptionOfAStateChangesNothing)
{
    // Starting from both modes matters: a caption alone must not leave display mode and come back,
    // and with `show` added the sign is entered only when it was not showing already.
    for (const bool showing : {false, true}) {
        RecordingGestures g;
        g.showing = showing;
        MessageRequest m;
        m.beepLabel = QStringLiteral("Vibrate");
        MessageApplier::apply(m, g);
        EXPECT_TRUE(g.steps.isEmpty());
        m.show = true;
        MessageApplier::apply(m, g);
        EXPECT_EQ(g.steps, showing ? QStringList() : QStringList({"enterDisplay"}));
    }
    // A real change to the switch is recorded, but `show` set to false suppresses the enterDisplay
    // that would otherwise follow it. No leaveDisplay appears because a fresh RecordingGestures is
    // not showing.
    RecordingGestures g;
    MessageRequest m;
    m.beep = false;
    m.show = false;
    MessageApplier::apply(m, g);
    EXPECT_EQ(g.steps, QStringList({"beep off"}));
}

TEST(MessageApplierTest, AnEmptyMessageChangesNothing)
{
    RecordingGestures g;
    // Starts in display mode, because leaving and re-entering it would be a visible restart of the
    // sign for a message that asks for nothing.
    g.showing = true;
    MessageApplier::apply(MessageRequest(), g);
    EXPECT_TRUE(g.steps.isEmpty());
    EXPECT_TRUE(g.showing);
}

// Drives the server through its channel and watches the gestures, the log and the callback set by
// setAfterApply, which runs for applied requests and not for refused ones.
TEST(RemoteRequestServerTest, AppliesAWellFormedRequestAndRefusesAnythingElse)
{
    FakeChannel channel;
    RecordingGestures g;
    RecordingLog log;
    lumino::RemoteRequestServer server(channel, g, log);
    int applied = 0;
    server.setAfterApply([&] { ++applied; });
    // The server registers its handler while it is being constructed. This has to be an ASSERT,
    // since the lines below call the handler and make no sense without one.
    ASSERT_TRUE(channel.handler);

    QString error;
    // Three ways to fail: JSON that is cut short, bytes that are not UTF-8, and a well-formed
    // object whose text is good but whose speed is null. The last one shows that a request is
    // decoded in full before the first gesture: had "display" been applied on the way, `g.steps`
    // would hold it despite the refusal.
    for (const QByteArray bad : {QByteArray("{\"version\":1,\"grid\":\"x\""), QByteArray("\xff\xfe"),
                                 QByteArray("{\"version\":1,\"display\":\"Open\",\"speed\":null}")}) {
        EXPECT_FALSE(RemoteRequest::decodeAnswer(channel.handler(bad), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(g.steps.isEmpty());
    EXPECT_EQ(applied, 0);
    EXPECT_TRUE(log.contains("remote: refused a request: \"speed\" is not a number"));

    EXPECT_TRUE(RemoteRequest::decodeAnswer(channel.handler(R"({"version":1,"display":"Open"})"), &error));
    EXPECT_EQ(g.steps, QStringList({"text Open", "enterDisplay"}));
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(log.contains("remote: applied a request"));
}

// Runs the gestures against the real main screen and reads the result from its own controls. Each
// line gets a different speed and hue, so a gesture that reached the other line's slider would be
// noticed.
TEST(ViewControllerGesturesTest, SetsTheControlsAndTheFieldAsAUserWould)
{
    MainScreenHarness screen;
    screen.start();
    lumino::ViewController& vc = *screen.controller;
    lumino::ViewControllerGestures gestures(vc);

    // Showing is what display mode says, not whether a view happens to be hidden.
    EXPECT_FALSE(gestures.isShowingDisplay());
    vc.touchButton_->setHidden(false);
    EXPECT_FALSE(gestures.isShowingDisplay());
    vc.touchButton_->setHidden(true);
    gestures.enterDisplay();
    EXPECT_TRUE(gestures.isShowingDisplay());
    gestures.leaveDisplay();
    EXPECT_FALSE(gestures.isShowingDisplay());

    gestures.setLoop(true);
    EXPECT_TRUE(vc.loop->isOn());
    gestures.setLoop(false);
    EXPECT_FALSE(vc.loop->isOn());
    // The window's switch behind "beep" is `vibrate`, and the one behind "grid" is the segmented
    // control `matrix`. Each switch is set both ways, so a gesture that ignored its argument would
    // fail.
    gestures.setBeep(false);
    EXPECT_FALSE(vc.vibrate->isOn());
    gestures.setBeep(true);
    EXPECT_TRUE(vc.vibrate->isOn());
    gestures.setGrid(1);
    EXPECT_EQ(vc.matrix->selectedSegmentIndex(), 1);
    gestures.setSpeed(lumino::Line::One, 4.5f);
    gestures.setSpeed(lumino::Line::Two, 2.0f);
    gestures.setHue(lumino::Line::One, 42.0f);
    gestures.setHue(lumino::Line::Two, 300.0f);
    EXPECT_EQ(vc.textSpeed->value(), 4.5f);
    EXPECT_EQ(vc.textSpeed2->value(), 2.0f);
    EXPECT_EQ(vc.sliderColorText->value(), 42.0f);
    EXPECT_EQ(vc.sliderColorText2->value(), 300.0f);
    // The text confirmed for line two ends up in TBDisplayed, the same field that a person at the
    // window types into.
    gestures.confirmText(lumino::Line::Two, "Open");
    EXPECT_EQ(vc.TBDisplayed->text(), "Open");
}

// A request's "beep" goes through the window's own switch: stored as a click
// stores it, with the click's beep or vibration when it turns on, and the
// state reads it back with the caption the window shows.
TEST(ViewControllerGesturesTest, ARequestsBeepIsStoredAsAClickStoresIt)
{
    // The device model decides both the caption and the kind of alert: an iPhone shows "Vibrate"
    // and triggers a system sound, an iPad shows "Beep" and plays a sound.
    struct Case {
        const char* model;
        const char* caption;
        bool beeps;
    };
    for (const Case& c : {Case{"iPhone", "Vibrate", false}, Case{"iPad", "Beep", true}}) {
        SCOPED_TRACE(c.model);
        MainScreenHarness screen(c.model);
        screen.platform.settings->setString("AppOpenFirstTime", "1");
        screen.start();
        lumino::ViewController& vc = *screen.controller;
        lumino::ViewControllerGestures gestures(vc);
        lumino::ViewControllerSignState state(vc.signModel());
        int changes = 0;
        state.setChangeHandler([&] { ++changes; });
        ASSERT_FALSE(vc.vibrate->isOn());
        EXPECT_EQ(state.currentState().beep, false);
        EXPECT_EQ(state.currentState().beepLabel, QString(c.caption));

        // The switch starts off, as asserted above, so turning it on and then off makes two real
        // changes; the other order would begin with a change to the value it already has. The
        // requests carry "show":false because a beep change would otherwise enter display mode.
        for (const bool on : {true, false}) {
            QString error;
            const auto m = RemoteRequest::decode(on ? R"({"version":1,"beep":true,"show":false})"
                                                    : R"({"version":1,"beep":false,"show":false})",
                                                 &error);
            ASSERT_TRUE(m.has_value()) << error.toStdString();
            EXPECT_TRUE(MessageApplier::apply(*m, gestures).isComplete());
            EXPECT_EQ(vc.vibrate->isOn(), on);
            // Reads the value through reopened settings instead of the switch, so the check fails
            // if the change reached the window but was never stored.
            EXPECT_EQ(screen.platform.reopenSettings()->objectForKey("vib"), QVariant(on));
            EXPECT_EQ(state.currentState().beep, on);
            EXPECT_FALSE(gestures.isShowingDisplay());
        }
        // One alert, for the turn on; none for the turn off.
        EXPECT_EQ(screen.platform.sound.plays, c.beeps ? 1 : 0);
        EXPECT_EQ(screen.platform.sound.systemSounds, c.beeps ? QList<int>() : QList<int>{4095});
        // A lower bound, because the state may notify more than once for a single change; what
        // matters is that neither of the two went unannounced.
        EXPECT_GE(changes, 2);
    }
}

// Four answers a sender must tell apart: applied and saved, shown but not
// saved, taken but not shown, and refused with the sign untouched.
TEST(RemoteRequestTest, AnAnswerSaysWhetherTheSignShowsAndKeptTheMessage)
{
    // `ok` is true for Applied alone, so a sender that looks only at the returned bool cannot tell
    // the three failures apart and needs `outcome` for that.
    struct Case {
        QByteArray answer;
        bool ok;
        RemoteRequest::Outcome outcome;
        QString error;
    };
    // The last row has "shown" but no "ok". Such an answer is not trusted for its "shown": it
    // counts as unreadable and is reported as Refused.
    const QList<Case> cases = {
        {RemoteRequest::encodeAnswer(), true, RemoteRequest::Outcome::Applied, QString()},
        {RemoteRequest::encodeShownNotSaved("line 1's text was not saved: disk full"), false,
         RemoteRequest::Outcome::ShownNotSaved, "line 1's text was not saved: disk full"},
        {RemoteRequest::encodeNotShown("there is no text to show: both lines are empty"), false,
         RemoteRequest::Outcome::NotShown, "there is no text to show: both lines are empty"},
        {RemoteRequest::encodeAnswer("unknown key \"x\""), false, RemoteRequest::Outcome::Refused,
         "unknown key \"x\""},
        {"{\"version\":1,\"shown\":true}", false, RemoteRequest::Outcome::Refused,
         "the running Lumino gave an answer that cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        QString error = "unset";
        // Starts as Applied, so each failing answer has to overwrite it; a decodeAnswer that
        // returned false without setting the outcome would be caught.
        RemoteRequest::Outcome outcome = RemoteRequest::Outcome::Applied;
        EXPECT_EQ(RemoteRequest::decodeAnswer(c.answer, &error, &outcome), c.ok);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(error, c.error);
    }
}

TEST(MessageApplierTest, SaysWhichLinesAreShownButNotSaved)
{
    RecordingGestures g;
    EXPECT_TRUE(MessageApplier::apply(fullMessage(), g).isComplete());
    g.steps.clear();
    g.saveFailure = "No space left on device";
    EXPECT_EQ(MessageApplier::apply(fullMessage(), g).unsaved,
              "line 1's text was not saved: No space left on device; "
              "line 2's text was not saved: No space left on device");
    EXPECT_EQ(g.steps.last(), "enterDisplay") << "the sign shows the message all the same";
}

// The real main screen over a documents folder that takes no writes: the
// sender hears that the sign shows the text but did not save it, and no
// alert covers the sign, since nobody at the window asked for it.
TEST(RemoteRequestServerTest, ASaveThatFailsIsAnsweredAsShownButNotSaved)
{
    MainScreenHarness screen;
    FaultyFileManager& files = installFaultyFileManager(screen.platform);
    screen.start();
    // Set after start(), so the screen comes up normally and only the writes made for the requests
    // fail.
    files.failWrites = true;
    lumino::ViewControllerGestures gestures(*screen.controller);
    FakeChannel channel;
    RecordingLog log;
    lumino::RemoteRequestServer server(channel, gestures, log);
    // Alerts are compared with this count, so those raised while the screen started do not matter.
    const int alertsBefore = int(screen.platform.alerts.shown.size());

    QString error;
    RemoteRequest::Outcome outcome = RemoteRequest::Outcome::Applied;
    EXPECT_FALSE(RemoteRequest::decodeAnswer(channel.handler(R"({"version":1,"display":"Back soon"})"), &error,
                                             &outcome));
    EXPECT_EQ(outcome, RemoteRequest::Outcome::ShownNotSaved);
    EXPECT_TRUE(error.startsWith("line 1's text was not saved: ")) << error.toStdString();
    EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
    EXPECT_EQ(screen.controller->subScrollingLabel->text(), "Back soon");
    EXPECT_EQ(screen.platform.alerts.shown.size(), alertsBefore);
    EXPECT_TRUE(log.contains("remote: applied a request, but line 1's text was not saved"));

    // A person at the window who confirms a text is still told by an alert.
    screen.controller->TBDisplayed->setText("Typed here");
    // Takes the path of the Return key in the text field instead of the gestures. The same failed
    // write now raises exactly one alert, which shows that the silence above belongs to the remote
    // path and not to the save itself.
    screen.controller->textFieldShouldReturn(screen.controller->TBDisplayed);
    ASSERT_EQ(screen.platform.alerts.shown.size(), alertsBefore + 1);
    EXPECT_EQ(screen.platform.alerts.shown.last().title, "Message not saved");

    // Once writes succeed again, the same server answers with plain success: an earlier failure
    // leaves nothing behind that would taint later answers.
    files.failWrites = false;
    EXPECT_TRUE(RemoteRequest::decodeAnswer(channel.handler(R"({"version":1,"display":"Saved now"})"), &error));
}

// Follows the id through encode, decode and the answers, including its length limits and what the
// caller's `id` holds after a refusal.
TEST(RemoteRequestTest, AnIdAndShowTravelWithTheRequest)
{
    MessageRequest m;
    m.text = "Open";
    m.show = false;
    const QByteArray wire = RemoteRequest::encode(m, "req-7");
    QString error, id;
    const std::optional<MessageRequest> back = RemoteRequest::decode(wire, &error, &id);
    ASSERT_TRUE(back.has_value()) << error.toStdString();
    EXPECT_TRUE(*back == m);
    EXPECT_EQ(id, "req-7");

    // The id of a refused request is read all the same, so its answer can
    // name it.
    EXPECT_FALSE(RemoteRequest::decode(R"({"version":1,"id":"x","colour":1})", &error, &id).has_value());
    EXPECT_EQ(id, "x");
    EXPECT_EQ(error, "unknown key \"colour\"");
    // An id that is empty, of the wrong type or 129 characters long makes the whole request
    // refused. `id` still holds "x" from the call before, so the check for an empty string also
    // proves that a bad id clears the old one and the answer cannot go out under another request's
    // name.
    for (const QByteArray bad : {QByteArray(R"({"version":1,"id":""})"), QByteArray(R"({"version":1,"id":["a"]})"),
                                 QByteArray(R"({"version":1,"id":")") + QByteArray(129, 'a') + "\"}"}) {
        EXPECT_FALSE(RemoteRequest::decode(bad, &error, &id).has_value());
        EXPECT_EQ(error, "\"id\" is not a string of 1 to 128 characters");
        EXPECT_EQ(id, QString());
    }
    // 128 characters is the longest id that is accepted, one less than the refused one above.
    EXPECT_TRUE(RemoteRequest::decode(QByteArray(R"({"version":1,"id":")") + QByteArray(128, 'a') + "\"}", &error, &id));
    EXPECT_FALSE(RemoteRequest::decode(R"({"version":1,"show":"yes"})", &error).has_value());
    EXPECT_EQ(error, "\"show\" is not true or false");
    // The byte c3 opens a two-byte UTF-8 sequence, but 28 is a plain "(" and no continuation byte.
    // The text is refused for that reason, not repaired with a replacement character.
    EXPECT_FALSE(RemoteRequest::decode("{\"version\":1,\"display\":\"\xc3\x28\"}", &error).has_value());
    EXPECT_EQ(error, "not valid UTF-8");

    // Answers repeat the id.
    EXPECT_EQ(RemoteRequest::encodeAnswer(QString(), "a"), R"({"id":"a","ok":true,"version":1})");
    // "shown" appears only where a request was taken but not carried out completely: true for
    // shown but not saved, false for not shown. The comparison is byte for byte, so the
    // alphabetical order of the keys is part of what is checked.
    EXPECT_EQ(RemoteRequest::encodeShownNotSaved("disk full", "b"),
              R"({"error":"disk full","id":"b","ok":false,"shown":true,"version":1})");
    EXPECT_EQ(RemoteRequest::encodeNotShown("no text", "c"),
              R"({"error":"no text","id":"c","ok":false,"shown":false,"version":1})");
}

TEST(RemoteRequestTest, TheStateIsARequestThatDescribesTheWholeSign)
{
    MessageRequest s = fullMessage();
    s.speed = 1.7f; // not exact in a float
    s.show = true;
    const QByteArray state = RemoteRequest::encodeState(s);
    // Unlike an answer, the state keeps a fixed key order that starts with "version", and writes
    // non-ASCII text as plain UTF-8. As a double, 1.7f is about 1.70000005, so the number must be
    // shortened for the state to read 1.7; whole values such as 120 appear without a decimal
    // point.
    EXPECT_EQ(state, QByteArray(R"({"version":1,"display":"Back in 5 minutes","display2":")")
                         + QByteArray("Caf\xc3\xa9 \xe2\x98\xba")
                         + R"(","hue":120,"hue2":0,"speed":1.7,"speed2":6,"grid":2,"loop":true,"beep":true,"show":true})");
    QString error;
    const std::optional<MessageRequest> back = RemoteRequest::decode(state, &error);
    ASSERT_TRUE(back.has_value()) << error.toStdString();
    EXPECT_EQ(back->text, s.text);
    EXPECT_EQ(back->grid, 2);
    EXPECT_EQ(back->show, true);
    EXPECT_EQ(back->beep, true);
    // The caption, when known, goes with it; the state still reads as a request.
    s.beepLabel = QStringLiteral("Beep");
    const QByteArray labelled = RemoteRequest::encodeState(s);
    EXPECT_TRUE(labelled.endsWith(R"("loop":true,"beep":true,"beepLabel":"Beep","show":true})"))
        << labelled.toStdString();
    const std::optional<MessageRequest> labelledBack = RemoteRequest::decode(labelled, &error);
    ASSERT_TRUE(labelledBack.has_value()) << error.toStdString();
    EXPECT_EQ(labelledBack->beep, true);
    s.beepLabel.reset();
    // Quotes and control characters in a text stay JSON.
    s.text = "say \"hi\"\n";
    // The expected text is a raw string, so its \n is a backslash and an "n": the line break in
    // the text must be escaped and not written out as a byte.
    EXPECT_TRUE(RemoteRequest::encodeState(s).contains(R"("display":"say \"hi\"\n")"));
}

TEST(MessageApplierTest, ShowSaysWhetherTheSignShowsAfterwards)
{
    // `show` has three states: true, false and not given. The rows cover the given ones, with and
    // without a text, from both modes. `steps` is the full expected record, so an unneeded
    // leaveDisplay or enterDisplay fails the row as well.
    struct Case {
        const char* name;
        bool showing;
        std::optional<bool> show;
        bool withText;
        QStringList steps;
    };
    const QList<Case> cases = {
        {"show alone enters", false, true, false, {"enterDisplay"}},
        {"show alone, already showing, restarts nothing", true, true, false, {}},
        {"show false alone leaves", true, false, false, {"leaveDisplay"}},
        {"show false alone on the main screen", false, false, false, {}},
        {"a text with show false stays on the main screen", true, false, true, {"leaveDisplay", "text Open"}},
        {"a text with show true shows it", false, true, true, {"text Open", "enterDisplay"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingGestures g;
        g.showing = c.showing;
        MessageRequest m;
        m.show = c.show;
        if (c.withText)
            m.text = "Open";
        MessageApplier::apply(m, g);
        EXPECT_EQ(g.steps, c.steps);
    }
}

// A request that asks the sign to show (its "show", or a change that shows
// by default) after which both lines are empty: the real main screen opens
// display mode's alert and stays, and apply says so, so that no sender
// hears that the sign shows.
TEST(MessageApplierTest, SaysWhenTheSignDoesNotShowAsAsked)
{
    // `line1`, `line2` and `showing` describe the sign before the request, the last two fields
    // what must hold after it. An empty `notShown` means that the sign did as asked, which
    // includes a request with "show":false that leaves both lines empty.
    struct Case {
        const char* name;
        QString line1, line2;
        bool showing;
        QByteArray request;
        bool showsAfter;
        QString notShown;
    };
    const QString none = QStringLiteral("there is no text to show: both lines are empty");
    const QList<Case> cases = {
        {"show with both lines empty", "", "", false, R"({"version":1,"show":true})", false, none},
        {"a text change that empties the only line", "Open", "", true, R"({"version":1,"display":""})", false, none},
        {"a style change that shows by default", "", "", false, R"({"version":1,"grid":1,"hue":30})", false, none},
        {"a text change that does show", "", "", false, R"({"version":1,"display2":"Open"})", true, ""},
        {"show alone while the sign shows", "", "Open", true, R"({"version":1,"show":true})", true, ""},
        {"show false with both lines empty", "Open", "", true, R"({"version":1,"display":"","show":false})", false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainScreenHarness screen;
        screen.start();
        lumino::ViewControllerGestures gestures(*screen.controller);
        // Both lines are confirmed even when the row's text is empty, so that no text the screen
        // started with remains and makes an "empty" sign show after all.
        gestures.confirmText(lumino::Line::One, c.line1);
        gestures.confirmText(lumino::Line::Two, c.line2);
        if (c.showing)
            gestures.enterDisplay();
        // Checks the setup itself: enterDisplay does not show a sign without text, so a row that
        // claims to be showing with two empty lines would stop here.
        ASSERT_EQ(gestures.isShowingDisplay(), c.showing);
        const auto alertsBefore = screen.platform.alerts.shown.size();
        QString error;
        const std::optional<MessageRequest> m = RemoteRequest::decode(c.request, &error);
        ASSERT_TRUE(m.has_value()) << error.toStdString();

        const MessageApplier::Result result = MessageApplier::apply(*m, gestures);
        EXPECT_EQ(result.notShown, c.notShown);
        EXPECT_EQ(result.unsaved, QString());
        // No save fails in this test, so the result is complete exactly when the sign did as it
        // was asked.
        EXPECT_EQ(result.isComplete(), c.notShown.isEmpty());
        EXPECT_EQ(gestures.isShowingDisplay(), c.showsAfter);
        EXPECT_EQ(screen.controller->signModel().showing(), c.showsAfter);
        // The sign itself answers as it does to a click on DISPLAY.
        if (c.notShown.isEmpty()) {
            EXPECT_EQ(screen.platform.alerts.shown.size(), alertsBefore);
        } else {
            ASSERT_EQ(screen.platform.alerts.shown.size(), alertsBefore + 1);
            EXPECT_EQ(screen.platform.alerts.shown.last().message,
                      "Please type some text or select in the list to display");
        }
    }
}

// Both reasons in one, the sign's first.
TEST(MessageApplierTest, AResultNamesWhatWentWrong)
{
    // A default Result means complete success. When both reasons are set, NotShown wins over
    // ShownNotSaved, since the sender must not be told that the sign shows; the save failure still
    // reaches it through reason(), which encodeApplied passes on.
    MessageApplier::Result r;
    EXPECT_TRUE(r.isComplete());
    EXPECT_EQ(r.reason(), QString());
    r.unsaved = "line 1's text was not saved: disk full";
    EXPECT_FALSE(r.isComplete());
    EXPECT_EQ(RemoteRequest::outcomeOf(r), RemoteRequest::Outcome::ShownNotSaved);
    EXPECT_EQ(RemoteRequest::encodeApplied(r, "i"), RemoteRequest::encodeShownNotSaved(r.unsaved, "i"));
    r.notShown = MessageApplier::nothingToShow();
    EXPECT_EQ(r.reason(),
              "there is no text to show: both lines are empty; line 1's text was not saved: disk full");
    EXPECT_EQ(RemoteRequest::outcomeOf(r), RemoteRequest::Outcome::NotShown);
    EXPECT_EQ(RemoteRequest::encodeApplied(r, "i"), RemoteRequest::encodeNotShown(r.reason(), "i"));
    EXPECT_EQ(RemoteRequest::encodeApplied(MessageApplier::Result(), "i"), RemoteRequest::encodeAnswer(QString(), "i"));
}

// The instance channel takes the keys a broker's request may carry: the
// answer repeats the id, and "show" alone enters display mode.
TEST(RemoteRequestServerTest, TheChannelTakesAnIdAndShow)
{
    FakeChannel channel;
    RecordingGestures g;
    RecordingLog log;
    lumino::RemoteRequestServer server(channel, g, log);
    EXPECT_EQ(channel.handler(R"({"version":1,"id":"c1","show":true})"), R"({"id":"c1","ok":true,"version":1})");
    EXPECT_EQ(g.steps, QStringList({"enterDisplay"}));
    EXPECT_EQ(channel.handler(R"({"version":1,"id":"c2","colour":1})"),
              R"({"error":"unknown key \"colour\"","id":"c2","ok":false,"version":1})");
    // The list is unchanged from the first request, so the refused one made no gesture. Its answer
    // has no "shown" key either, unlike that of a request that was taken.
    EXPECT_EQ(g.steps, QStringList({"enterDisplay"}));
}

TEST(RemoteRequestServerTest, ASignThatDoesNotShowAsAskedIsAnsweredAsSuch)
{
    FakeChannel channel;
    RecordingGestures g;
    // Makes enterDisplay leave `showing` false, as display mode does when there is no text. The
    // applier can learn of this only by asking isShowingDisplay() after entering.
    g.linesEmpty = true;
    RecordingLog log;
    lumino::RemoteRequestServer server(channel, g, log);
    EXPECT_EQ(channel.handler(R"({"version":1,"id":"c3","display":""})"),
              R"({"error":"there is no text to show: both lines are empty","id":"c3","ok":false,"shown":false,)"
              R"("version":1})");
    // The step is "text " with a trailing space because the confirmed text is empty. The emptied
    // line is not rolled back when the sign fails to show, and the log accordingly calls the
    // request applied.
    EXPECT_EQ(g.steps, QStringList({"text ", "enterDisplay"}));
    EXPECT_TRUE(log.contains("remote: applied a request, but there is no text to show: both lines are empty"));
}
