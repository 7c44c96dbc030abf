#include "CommandLine.h"

namespace lumino {

namespace {

const QStringList kDeviceModels = {QStringLiteral("iPhone"), QStringLiteral("iPod touch"), QStringLiteral("iPad")};

// Splits "--name=value" or takes the next argument as the value.
bool takeValue(const QStringList& args, int& i, const QString& name, QString* value, QString* error)
{
    const QString& arg = args.at(i);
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

} // namespace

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
        } else if (takeValue(arguments, i, QStringLiteral("--display2"), &value, &cl.error)) {
            cl.display2 = value;
        } else if (takeValue(arguments, i, QStringLiteral("--display"), &value, &cl.error)) {
            cl.display = value;
        } else if (cl.error.isEmpty()) {
            cl.error = QStringLiteral("unknown option %1 (see --help)").arg(arg);
        }
    }
    return cl;
}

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
        "  --display TEXT          start showing TEXT in line 1 in display mode\n"
        "  --display2 TEXT         the same for line 2 (with or without --display)\n"
        "  --version               print the version and exit\n"
        "  --help                  print this help and exit\n");
}

} // namespace lumino
