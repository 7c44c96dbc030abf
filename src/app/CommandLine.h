#pragma once
// The command line of `lumino`, parsed into options without needing a
// display, so `--help` and `--version` work anywhere.
//
//   CommandLine cl = CommandLine::parse(args);
//   if (!cl.error.isEmpty()) { print(cl.error); return 2; }

#include "remote/MessageRequest.h"
#include "remote/mqtt/BrokerSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace lumino {

struct CommandLine {
    bool help = false;
    bool version = false;
    std::optional<QString> dataDir;
    std::optional<QString> deviceModel;
    // --show-last: straight into display mode with the lines kept from the
    // last run, as they are (nothing is saved again).
    bool showLast = false;
    // --screen NAME: the sign's screen for this run ("help" lists them).
    std::optional<QString> screen;
    // --sign-scale: screen pixels per point of the sign; 0 for the device
    // model's ("auto").
    double signScale = 0;
    // The message options (--display, --loop, ...), clamped like their controls.
    MessageRequest message;
    // `--display -` or `--display2 -`: that line's text is to be read from
    // standard input (see textFromInput); only one line can ask for it.
    bool textFromStandardInput = false;
    bool text2FromStandardInput = false;
    // --mqtt URL, --mqtt-topic PREFIX, --mqtt-group NAME (repeatable).
    mqtt::BrokerOptions broker;
    // --web [HOST:]PORT: serve the remote page (wins over web.json's "listen").
    std::optional<QString> web;
    // --web-address: print the pairing address; --web-new-token: make a new
    // token, which ends every paired browser's access. Both then exit.
    bool webAddress = false;
    bool webNewToken = false;
    // Qt's standard options (-platform NAME, -reverse, -style NAME, ...) as
    // given, values included, for QGuiApplication; `--display` is ours, never
    // X11's -display.
    QStringList qtArguments;
    // Set when the arguments cannot be used; says why.
    QString error;

    // `arguments` without the program name.
    static CommandLine parse(const QStringList& arguments);
    static QString usage();

    // One argument's bytes as text, UTF-8 decoded strictly: a byte that is
    // not part of valid UTF-8 is kept as a lone surrogate (U+DC80 + byte), so
    // that a message option can refuse it rather than save a replacement.
    static QString argumentText(const QByteArray& bytes);

    // The text of a line read from standard input: UTF-8, without the one
    // line ending that `echo` adds. Empty `error` means it can be used;
    // bytes that are not UTF-8 are refused, not replaced.
    static QString textFromInput(const QByteArray& input, QString* error);
    // The most bytes standard input may hold for the longest text, its line
    // ending included; one byte more is too long whatever it says.
    static constexpr qsizetype kMaximumInputBytes = qsizetype(MessageRequest::kMaximumTextLength) * 3 + 2;
};

} // namespace lumino
