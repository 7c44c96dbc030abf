#pragma once
// The command line of `lumino`, parsed into options without needing a
// display, so `--help` and `--version` work anywhere.
//
//   CommandLine cl = CommandLine::parse(args);
//   if (!cl.error.isEmpty()) { print(cl.error); return 2; }

#include <QString>
#include <QStringList>

#include <optional>

namespace lumino {

struct CommandLine {
    bool help = false;
    bool version = false;
    std::optional<QString> dataDir;
    std::optional<QString> deviceModel;
    // Texts for line 1 and line 2 to show in display mode at once.
    std::optional<QString> display;
    std::optional<QString> display2;
    // Set when the arguments cannot be used; says why.
    QString error;

    // `arguments` without the program name.
    static CommandLine parse(const QStringList& arguments);
    static QString usage();
};

} // namespace lumino
