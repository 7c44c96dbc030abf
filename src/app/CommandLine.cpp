/*
 * Turns the program's arguments into one CommandLine value and checks the message text that
 * arrives as raw bytes. argumentText makes a string of an argument's bytes, keeping bad UTF-8
 * visible as lone surrogates so that takeText can refuse it later. parse walks the list once; its
 * take helpers share the index and the error string, moving the index only over a value while the
 * loop moves it over the option. A text of "-" only sets a flag here, and textFromInput checks the
 * bytes once they have been read. Options meant for Qt are collected apart, spelled as they were
 * given.
 */
#include "CommandLine.h"

#include "remote/web/WebSettings.h"

#include <QStringDecoder>

#include <cmath>

namespace lumino {

namespace {

// Compared exactly, case included. Like the two Qt lists below, it is built during static
// initialization, so parse must not be called from another source file's static initializer.
const QStringList kDeviceModels = {QStringLiteral("iPhone"), QStringLiteral("iPod touch"), QStringLiteral("iPad")};

// Splits "--name=value" or takes the next argument as the value.
bool takeValue(const QStringList& args, int& i, const QString& name, QString* value, QString* error)
{
    // There are three outcomes: true with a value, false with `error` untouched (another option),
    // and false with `error` set (the name is last and has no value). The caller must tell the
    // last two apart by `error`. The next argument is taken whatever it looks like, so "--display
    // --loop" makes "--loop" the text.
    const QString& arg = args.at(i);
    // The "=" belongs to the comparison: without it "--display2=x" would match "--display".
    // "--loop=" gives an empty value, which each caller must judge for itself.
    if (arg.startsWith(name + u'=')) {
        *value = arg.mid(name.size() + 1);
        return true;
    }
    if (arg == name) {
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("%1 needs a value").arg(name);
            return false;
        }
        *value = args.at(++i);
        return true;
    }
    return false;
}

// A number for a slider option; "not a number" includes nan and inf.
bool takeNumber(const QString& name, const QString& value, double* number, QString* error)
{
    bool ok = false;
    const double n = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(n)) {
        *error = QStringLiteral("%1 needs a number, not \"%2\"").arg(name, value);
        return false;
    }
    *number = n;
    return true;
}

// The slider options, each number brought into its control's range.
bool takeSliderOption(const QStringList& args, int& i, MessageRequest* message, QString* error)
{
    // Ties an option's name to the field it fills and to the clamp for it, so that one loop serves
    // all four. The clamp takes the double and returns the float, so the range is applied before
    // precision is lost.
    struct SliderOption {
        QString name;
        std::optional<float> MessageRequest::*field;
        float (*clamp)(double);
    };
    static const SliderOption options[] = {
        {QStringLiteral("--speed"), &MessageRequest::speed, &MessageRequest::clampSpeed},
        {QStringLiteral("--speed2"), &MessageRequest::speed2, &MessageRequest::clampSpeed},
        {QStringLiteral("--hue"), &MessageRequest::hue, &MessageRequest::clampHue},
        {QStringLiteral("--hue2"), &MessageRequest::hue2, &MessageRequest::clampHue},
    };
    for (const SliderOption& o : options) {
        QString value;
        if (!takeValue(args, i, o.name, &value, error))
            continue;
        double n = 0;
        // A bad number leaves the field unset but still returns true: the option was recognised,
        // and `error` tells parse to stop. A missing value takes the other way out, through
        // `continue`, and ends as false with `error` set.
        if (takeNumber(o.name, value, &n, error))
            message->*o.field = o.clamp(n);
        return true;
    }
    return false;
}

// The text of a line: "-" asks for standard input, anything else is the text.
void takeText(const QString& name, const QString& value, std::optional<QString>* text, bool* fromInput,
              QString* error)
{
    // The text becomes empty rather than unset, so the line counts as given before the input is
    // read. A later "--display TEXT" puts the flag back to false, which makes the last one win.
    // Text that is refused changes neither the flag nor the text. The limit counts UTF-16 code
    // units, so a character above U+FFFF uses two.
    if (value == u"-") {
        *fromInput = true;
        *text = QString();
    } else if (value.size() > MessageRequest::kMaximumTextLength) {
        *error = QStringLiteral("%1 takes at most %2 characters").arg(name).arg(MessageRequest::kMaximumTextLength);
    } else if (!value.isValidUtf16()) {
        // argumentText keeps each byte that is no UTF-8 as a lone surrogate.
        *error = QStringLiteral("the text of %1 is not valid UTF-8").arg(name);
    } else {
        *fromInput = false;
        *text = value;
    }
}

// Qt's standard options: those QGuiApplication and its X11 and Wayland
// platforms read, and Qt Quick Controls' -style. Qt takes each with one dash
// or two; two dashes and "display" is our --display.
const QStringList kQtOptionsWithValue = {
    QStringLiteral("platform"),        QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),          QStringLiteral("qwindowgeometry"),    QStringLiteral("geometry"),
    QStringLiteral("qwindowtitle"),    QStringLiteral("title"),              QStringLiteral("qwindowicon"),
    QStringLiteral("icon"),            QStringLiteral("style"),              QStringLiteral("session"),
    QStringLiteral("name"),            QStringLiteral("display"),            QStringLiteral("visual"),
};
// These take no value: "-sync" is accepted, "-sync=1" is not and ends as an unknown option.
const QStringList kQtFlags = {QStringLiteral("reverse"), QStringLiteral("nograb"), QStringLiteral("dograb"),
                              QStringLiteral("sync")};

// Takes Qt's option at `i` (and its value) into `qt`; false when it is none.
bool takeQtOption(const QStringList& args, int& i, QStringList* qt, QString* error)
{
    const QString& arg = args.at(i);
    const bool twoDashes = arg.startsWith(u"--");
    if (!arg.startsWith(u'-') || arg.size() < 2)
        return false;
    const QString body = arg.mid(twoDashes ? 2 : 1);
    // Split at the first "=", so "-title=a=b" has the name "title" and its value keeps the second
    // "=".
    const qsizetype equals = body.indexOf(u'=');
    const QString name = equals < 0 ? body : body.left(equals);
    // parse tries its own --display before it comes here; this keeps the two spellings apart
    // whatever the order of the calls.
    if (twoDashes && name == u"display")
        return false;
    // Taken only in the form with "="; without it the name is in neither list and the option is
    // refused.
    if (name == u"qmljsdebugger" && equals >= 0) {
        qt->append(arg);
        return true;
    }
    if (kQtFlags.contains(name) && equals < 0) {
        qt->append(arg);
        return true;
    }
    if (!kQtOptionsWithValue.contains(name))
        return false;
    // The dashes and any "=VALUE" stay as written. "-platform offscreen" adds two entries and
    // moves `i` by one, while "-platform=offscreen" adds one entry and leaves `i` alone.
    qt->append(arg);
    if (equals < 0) {
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("%1 needs a value").arg(arg);
            // True although the value is missing: false would make parse replace this message with
            // "unknown option".
            return true;
        }
        qt->append(args.at(++i));
    }
    return true;
}

} // namespace

// Stops at the first error, and what was read before it stays in the result, so `error` has to be
// looked at first. --help and --version do not end the loop: a bad option after them is still
// reported. A repeated option replaces its earlier value, except --mqtt-group, which adds to a
// list. Whether both lines want standard input is judged only after the loop, because a later
// option can still withdraw a "-".
CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine cl;
    for (int i = 0; i < arguments.size() && cl.error.isEmpty(); ++i) {
        const QString& arg = arguments.at(i);
        QString value;
        if (arg == u"--help" || arg == u"-h") {
            cl.help = true;
        } else if (arg == u"--version" || arg == u"-v") {
            cl.version = true;
        } else if (takeValue(arguments, i, QStringLiteral("--data-dir"), &value, &cl.error)) {
            if (value.isEmpty())
                cl.error = QStringLiteral("--data-dir needs a folder");
            else
                cl.dataDir = value;
        } else if (takeValue(arguments, i, QStringLiteral("--device-model"), &value, &cl.error)) {
            if (!kDeviceModels.contains(value))
                cl.error = QStringLiteral("--device-model must be one of \"iPhone\", \"iPod touch\" or \"iPad\", not \"%1\"")
                               .arg(value);
            else
                cl.deviceModel = value;
        } else if (arg == u"--show-last") {
            cl.showLast = true;
        } else if (takeValue(arguments, i, QStringLiteral("--screen"), &value, &cl.error)) {
            if (value.isEmpty())
                cl.error = QStringLiteral("--screen needs a screen's name (\"--screen help\" lists them)");
            else
                cl.screen = value;
        } else if (takeValue(arguments, i, QStringLiteral("--sign-scale"), &value, &cl.error)) {
            bool ok = false;
            const double scale = value.trimmed().toDouble(&ok);
            // "auto" is stored as 0, which no number can give since the lowest accepted is 0.25.
            // "nan" converts without an error but fails both comparisons, so it is refused too.
            if (value == u"auto")
                cl.signScale = 0;
            else if (ok && scale >= 0.25 && scale <= 64)
                cl.signScale = scale;
            else
                cl.error = QStringLiteral("--sign-scale must be \"auto\" or pixels per point from 0.25 to 64, not \"%1\"")
                               .arg(value);
        } else if (takeValue(arguments, i, QStringLiteral("--display"), &value, &cl.error)) {
            takeText(QStringLiteral("--display"), value, &cl.message.text, &cl.textFromStandardInput, &cl.error);
        } else if (takeValue(arguments, i, QStringLiteral("--display2"), &value, &cl.error)) {
            takeText(QStringLiteral("--display2"), value, &cl.message.text2, &cl.text2FromStandardInput, &cl.error);
        } else if (takeValue(arguments, i, QStringLiteral("--loop"), &value, &cl.error)) {
            if (value == u"on")
                cl.message.loop = true;
            else if (value == u"off")
                cl.message.loop = false;
            else
                cl.error = QStringLiteral("--loop must be \"on\" or \"off\", not \"%1\"").arg(value);
        } else if (takeValue(arguments, i, QStringLiteral("--grid"), &value, &cl.error)) {
            bool ok = false;
            // Only whole numbers pass: "1.5" is refused, and so is a number too large for a long
            // long. A 7 is no error, as clampGrid brings it into range.
            const long long segment = value.trimmed().toLongLong(&ok);
            if (ok)
                cl.message.grid = MessageRequest::clampGrid(segment);
            else
                cl.error = QStringLiteral("--grid must be 0 (no grid), 1 (round) or 2 (square), not \"%1\"").arg(value);
        } else if (takeSliderOption(arguments, i, &cl.message, &cl.error)) {
        } else if (takeValue(arguments, i, QStringLiteral("--mqtt"), &value, &cl.error)) {
            // The three broker options are kept as typed; a wrong URL sets no error here.
            cl.broker.broker = value;
        } else if (takeValue(arguments, i, QStringLiteral("--mqtt-topic"), &value, &cl.error)) {
            cl.broker.topic = value;
        } else if (takeValue(arguments, i, QStringLiteral("--mqtt-group"), &value, &cl.error)) {
            cl.broker.groups << value;
        } else if (arg == u"--web-address") {
            cl.webAddress = true;
        } else if (arg == u"--web-new-token") {
            cl.webNewToken = true;
        } else if (takeValue(arguments, i, QStringLiteral("--web"), &value, &cl.error)) {
            // Used only to test the value. What is kept is the text itself, which WebConnection
            // takes and combines with web.json.
            web::WebSettings listen;
            if (web::WebSettings::parseListen(value, &listen, &cl.error))
                cl.web = value;
            else
                cl.error = QStringLiteral("--web: ") + cl.error;
        } else if (cl.error.isEmpty() && !takeQtOption(arguments, i, &cl.qtArguments, &cl.error)) {
            // Reached only while `error` is empty, so a "needs a value" from one of the helpers
            // above is not overwritten.
            cl.error = QStringLiteral("unknown option %1 (see --help)").arg(arg);
        }
    }
    if (cl.error.isEmpty() && cl.textFromStandardInput && cl.text2FromStandardInput)
        cl.error = QStringLiteral("only one of --display and --display2 can read standard input");
    return cl;
}

QString CommandLine::textFromInput(const QByteArray& input, QString* error)
{
    QByteArray bytes = input;
    // One line end is removed, newline first and then carriage return: "Hi\r\n" becomes "Hi", but
    // "Hi\n\n" keeps a newline. The other order would leave the "\r" of a Windows line end in the
    // text.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // A leading U+FEFF is part of the text, as the message store keeps it.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // decode converts only when its result is made into a QString, so hasError means something
    // only after this line; with `auto` here the check would come too early. Stateless makes a
    // sequence cut off at the end an error as well.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        *error = QStringLiteral("the text on standard input is not valid UTF-8");
        return QString();
    }
    if (text.size() > MessageRequest::kMaximumTextLength) {
        *error = QStringLiteral("the text on standard input is longer than %1 characters")
                     .arg(MessageRequest::kMaximumTextLength);
        return QString();
    }
    // An empty text is a valid result, so the caller can tell success from failure only by
    // `error`, which must not keep an older message.
    error->clear();
    return text;
}

QString CommandLine::argumentText(const QByteArray& bytes)
{
    const auto flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    QStringDecoder whole(QStringDecoder::Utf8, flags);
    QString text = whole.decode(bytes);
    if (!whole.hasError())
        return text;
    // Byte by byte: each sequence that decodes strictly is kept, each byte
    // that does not becomes U+DC80 to U+DCFF, which no valid UTF-8 gives.
    text.clear();
    // Tries one to four bytes and keeps the shortest run that decodes. For 61 FF C3 A9, 61 gives
    // "a", no run starting at FF decodes so it becomes U+DCFF, C3 alone is incomplete, and C3 A9
    // gives "é".
    for (qsizetype i = 0; i < bytes.size();) {
        qsizetype taken = 0;
        for (qsizetype length = 1; length <= 4 && i + length <= bytes.size() && !taken; ++length) {
            QStringDecoder one(QStringDecoder::Utf8, flags);
            const QString c = one.decode(bytes.mid(i, length));
            if (!one.hasError() && !c.isEmpty()) {
                text += c;
                taken = length;
            }
        }
        if (!taken) {
            // Without uchar a signed char would turn FF into -1 and give U+DBFF, a high surrogate.
            // Decoded text never ends in an unpaired high surrogate, so this unit cannot form a
            // pair by chance and isValidUtf16 finds it.
            text += QChar(char16_t(0xDC00 + uchar(bytes.at(i))));
            taken = 1;
        }
        i += taken;
    }
    return text;
}

// The ranges and defaults are written out by hand, not taken from MessageRequest or parse, so a
// limit changed there has to be changed here too.
QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage: lumino [options]\n"
        "A scrolling LED-style message sign.\n"
        "\n"
        "Options:\n"
        "  --data-dir DIR          keep settings and saved messages in DIR\n"
        "                          (default: the per-user app data folder)\n"
        "  --device-model NAME     behave as \"iPhone\" (vibrates), \"iPod touch\" or\n"
        "                          \"iPad\" (beep); default \"iPod touch\"\n"
        "  --show-last             start straight into the sign with the lines it\n"
        "                          showed last (for a sign that starts by itself)\n"
        "  --screen NAME           show the sign on the screen NAME, the main window\n"
        "                          staying on its own; \"--screen help\" lists them\n"
        "  --sign-scale auto|N     screen pixels per point of the sign: auto (the\n"
        "                          default) fills the screen as the phone's screen,\n"
        "                          320 points high (768 for \"iPad\"); 1 keeps one\n"
        "                          point per pixel\n"
        "  --version               print the version and exit\n"
        "  --help                  print this help and exit\n"
        "\n"
        "Message options (start straight into the sign, or change the sign of the\n"
        "Lumino that already runs for this user and data folder):\n"
        "  --display TEXT          line 1's text, as if typed and confirmed with Done;\n"
        "                          \"-\" reads it from standard input\n"
        "  --display2 TEXT         line 2's text, likewise\n"
        "  --loop on|off           repeat the message until the sign is clicked\n"
        "  --grid 0|1|2            LED grid: 0 none, 1 round, 2 square\n"
        "  --speed N, --speed2 N   line 1's, line 2's speed, 1.5 to 6\n"
        "  --hue N, --hue2 N       line 1's, line 2's colour, a hue from 0 to 359\n"
        "Numbers outside a range are brought into it, as the controls do.\n"
        "\n"
        "Message broker (MQTT; off unless configured here or in mqtt.json in the\n"
        "data folder, which also takes \"username\", \"passwordFile\" and \"caFile\"):\n"
        "  --mqtt URL              join the broker at mqtt://HOST:PORT or\n"
        "                          mqtts://HOST:PORT (TLS)\n"
        "  --mqtt-topic PREFIX     the sign's topics: PREFIX/set takes requests,\n"
        "                          PREFIX/state, /availability and /result answer\n"
        "                          (default: lumino/HOSTNAME)\n"
        "  --mqtt-group NAME       also take requests on lumino/group/NAME/set;\n"
        "                          may be given more than once\n"
        "\n"
        "Remote page (a phone's browser as the remote; off unless asked for here or\n"
        "in web.json in the data folder, which also takes \"certFile\" and \"keyFile\"):\n"
        "  --web [HOST:]PORT       serve the remote page on PORT (every address, or\n"
        "                          HOST only)\n"
        "  --web-address           print the pairing address for this data folder\n"
        "  --web-new-token         make a new pairing token: paired browsers lose\n"
        "                          access\n"
        "\n"        "Qt's standard options are accepted too, each with one dash, among them\n"
        "-platform NAME, -reverse, -style NAME, -qwindowgeometry WxH+X+Y,\n"
        "-qwindowtitle TITLE and, on X11, -display :N (the X display; the\n"
        "message option above has two dashes).\n"
        "\n"
        "Handing a message to the running Lumino ends with status 0 when it shows\n"
        "and saved it, 1 when it did not apply it (or took it but does not show,\n"
        "both lines being empty), 2 for bad options or input, and 3 when it shows\n"
        "it but could not save it, or took it and never answered.\n"
        "\n"
        "Keyboard:\n"
        "  Enter                   confirm the text (Done)\n"
        "  Escape                  leave display mode or the editing layout\n"
        "  F11                     enter or leave display mode\n"
        "  Ctrl+1, Ctrl+2          pick line 1, line 2 (not while editing)\n"
        "  Ctrl+Z                  bring back the last deleted saved message\n"
        "  Ctrl+Q                  quit\n");
}

} // namespace lumino
