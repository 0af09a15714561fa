/*
 * Sorts the program's arguments before any GUI exists. decide walks them once, skipping Qt's own
 * options and their values, noting --help or --version, and stopping at the first argument it does
 * not know with a one-line reason. answer builds the argument list from argv, takes that decision,
 * prints the usage text, the version text or the reason, and returns the exit status, or nothing
 * so that the program goes on to run. The refusal helpers quote the offending argument and add the
 * hint to try --help.
 */
#include "CommandLine.h"

#include "AppInfo.h"
#include "AutomationServer.h"

#include "system/ProgramFolder.h"

#include <QFile>

#include <array>
#include <cstdio>
#include <string_view>

namespace CommandLine {
namespace {

// Qt's options as QApplication, QGuiApplication and the platform plugins
// take them, each with a single dash; Qt accepts a double dash too.
constexpr std::array<std::string_view, 16> kQtOptionsWithValue = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry", "-geometry",
    "-qwindowtitle", "-title", "-qwindowicon", "-icon", "-style", "-stylesheet", "-session", "-display",
    "-name", "-qmljsdebugger"};
// Qt's options that take no value; each is skipped on its own.
constexpr std::array<std::string_view, 6> kQtFlags = {"-reverse", "-testability", "-widgetcount", "-sync",
                                                      "-nograb", "-dograb"};
// Qt's options that also come as -option=value.
constexpr std::array<std::string_view, 3> kQtOptionsWithJoinedValue = {"-style=", "-stylesheet=",
                                                                       "-qmljsdebugger="};

const char* const kHelpFileName = "Vexlo.chm";

template <std::size_t N>
bool isIn(const std::array<std::string_view, N>& options, std::string_view option)
{
    for (std::string_view known : options) {
        if (known == option)
            return true;
    }
    return false;
}

bool hasJoinedQtValue(std::string_view option)
{
    for (std::string_view prefix : kQtOptionsWithJoinedValue) {
        // The option must be longer than the prefix: "-style=" with nothing after it is not a
        // joined value, matches no list and is refused as unknown.
        if (option.size() > prefix.size() && option.substr(0, prefix.size()) == prefix)
            return true;
    }
    return false;
}

// An argument as a refusal quotes it: control characters (a line break in a
// quoted argument) become '?', so the message stays on one line.
QString quoted(const QString& argument)
{
    QString shown = argument;
    for (QChar& character : shown) {
        // Example: "a\nb" is shown as 'a?b'.
        if (character.category() == QChar::Other_Control)
            character = u'?';
    }
    return u'\'' + shown + u'\'';
}

QString tryHelp()
{
    return QStringLiteral("; try 'vexlo --help'");
}

Decision refuse(const QString& reason)
{
    return Decision{Request::Refuse, QStringLiteral("vexlo: ") + reason + tryHelp()};
}

} // namespace

Decision decide(const QStringList& arguments)
{
    Decision decision;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // Only a Run decision changes, so the first of --help and --version wins: "--version
            // --help" prints the version. The loop goes on, so a later unknown argument still
            // refuses the whole command line.
            if (decision.request == Request::Run)
                decision.request = Request::Help;
            continue;
        }
        if (argument == QLatin1String("--version")) {
            if (decision.request == Request::Run)
                decision.request = Request::Version;
            continue;
        }
        // A lone "-" or any word without a leading dash lands here.
        if (!argument.startsWith(u'-') || argument.size() < 2)
            return refuse(QStringLiteral("unexpected argument %1; Vexlo takes no arguments").arg(quoted(argument)));
        // Qt reads "--platform" as "-platform".
        const QByteArray bytes = argument.toUtf8();
        // The view points into bytes, which lives until the end of this iteration.
        std::string_view option(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // Only one dash is dropped: "--platform" becomes "-platform", while "--" becomes "-" and
        // is refused as unknown.
        if (option.substr(0, 2) == "--")
            option.remove_prefix(1);
        if (isIn(kQtFlags, option) || hasJoinedQtValue(option))
            continue;
        if (isIn(kQtOptionsWithValue, option)) {
            // Example: "-display" as the last argument has no value to skip and is refused; with
            // ":1" after it, i moves past ":1".
            if (i + 1 >= arguments.size())
                return refuse(QStringLiteral("option %1 needs a value").arg(quoted(argument)));
            ++i;
            continue;
        }
        return refuse(QStringLiteral("unknown option %1").arg(quoted(argument)));
    }
    return decision;
}

QString usageText(const QString& programFolder)
{
    return QStringLiteral(
               "Usage: vexlo [--help | --version]\n"
               "\n"
               "Vexlo is a password generator: its step-by-step window draws random\n"
               "passwords one character at a time. Other programs drive it through the\n"
               "automation object %1 on the D-Bus session bus, which starts\n"
               "Vexlo on their first call.\n"
               "\n"
               "Vexlo takes no options of its own; Qt's standard options (-platform,\n"
               "-display, -style, ...) work as in every Qt program.\n"
               "\n"
               "  -h, --help  print this text and exit\n"
               "  --version   print the version and exit\n"
               "\n"
               "Help file: %2\n"
               "Manual pages: vexlo(1), vexlo-regsvr(1)\n")
        .arg(QLatin1String(AutomationServer::kServiceName), programFolder + u'/' + QLatin1String(kHelpFileName));
}

QString versionText()
{
    return QStringLiteral("%1\nversion %2\n").arg(QLatin1String(kAppTitle), QLatin1String(VEXLO_VERSION));
}

std::optional<int> answer(int argc, char** argv)
{
    QStringList arguments;
    // argv[0], the program's name, is left out; each argument is decoded from the local 8-bit
    // encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Decision decision = decide(arguments);
    switch (decision.request) {
    case Request::Run:
        return std::nullopt;
    case Request::Help:
        std::fputs(usageText(sysapi::programFolder()).toLocal8Bit().constData(), stdout);
        return kExitAnswered;
    case Request::Version:
        std::fputs(versionText().toLocal8Bit().constData(), stdout);
        return kExitAnswered;
    case Request::Refuse:
        std::fprintf(stderr, "%s\n", decision.reason.toLocal8Bit().constData());
        return kExitRefused;
    }
    // Reached only by a request outside the four enumerators; the program then runs.
    return std::nullopt;
}

} // namespace CommandLine
