// What the program makes of its command line, argument by argument: Qt's
// options and their values pass, --help and --version are answered, anything
// else refuses the whole line.
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using CommandLine::Request;

// One argument list and the request that decide must make of it.
struct Case {
    QStringList arguments;
    Request request;
};

// Joins the arguments with spaces for the trace message. An empty string argument therefore shows
// as nothing.
std::string shown(const QStringList& arguments) { return arguments.join(u' ').toStdString(); }

// The cases pin down several rules. The first of --help and --version wins. A single unknown or
// bare argument refuses the line, even after --help. A trailing option that needs a value and has
// none refuses it too. Some options accept "=value" ("-style=Fusion") while "-platform=xcb" and an
// empty "-style=" are refused.
TEST(CommandLineTest, QtOptionsPassAndOwnOptionsAreAnswered)
{
    const std::vector<Case> cases = {
        {{}, Request::Run},
        {{"-platform", "xcb"}, Request::Run},
        {{"--platform", "wayland", "-display", ":0", "-name", "vexlo"}, Request::Run},
        {{"-platformpluginpath", "/p", "-platformtheme", "gtk3", "-plugin", "evdevtouch"}, Request::Run},
        {{"-qwindowgeometry", "100x100", "-geometry", "1x1", "-qwindowtitle", "t", "-title", "t"}, Request::Run},
        {{"-qwindowicon", "i", "-icon", "i", "-style", "Fusion", "-stylesheet", "s.qss", "-session", "s"},
         Request::Run},
        {{"-style=Fusion", "--stylesheet=s.qss", "-qmljsdebugger=port:1", "-reverse", "-testability"}, Request::Run},
        {{"-widgetcount", "-sync", "-nograb", "-dograb"}, Request::Run},
        // A value that looks like an option is still the option's value.
        {{"-qwindowtitle", "--foo"}, Request::Run},
        {{"--help"}, Request::Help},
        {{"-h"}, Request::Help},
        {{"-platform", "offscreen", "--help"}, Request::Help},
        {{"--version"}, Request::Version},
        {{"--version", "--help"}, Request::Version},
        {{"--help", "--version"}, Request::Help},
        {{"--foo"}, Request::Refuse},
        {{"-help"}, Request::Refuse},
        {{"-version"}, Request::Refuse},
        {{"---platform", "xcb"}, Request::Refuse},
        {{"-platform=xcb"}, Request::Refuse},
        {{"-style="}, Request::Refuse},
        {{"-"}, Request::Refuse},
        {{"--"}, Request::Refuse},
        {{""}, Request::Refuse},
        {{"file.txt"}, Request::Refuse},
        {{"--help", "file.txt"}, Request::Refuse},
        {{"-display"}, Request::Refuse},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(shown(testCase.arguments));
        // decide is given the arguments without the program name, as the case lists show.
        const CommandLine::Decision decision = CommandLine::decide(testCase.arguments);
        EXPECT_EQ(decision.request, testCase.request);
        // The reason text must be empty exactly when the request is not Refuse, and set for every
        // refusal.
        EXPECT_EQ(decision.reason.isEmpty(), testCase.request != Request::Refuse) << decision.reason.toStdString();
    }
}

// A refusal is one line, beginning with the program's name and ending with a pointer to --help. A
// missing value names the option that needs it, here the last "-platform". Newline and tab inside
// an argument are shown as '?' so the message stays on one line.
TEST(CommandLineTest, ARefusalNamesTheArgumentOnOneLine)
{
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"--foo"}, "vexlo: unknown option '--foo'; try 'vexlo --help'"},
        {{"file.txt"}, "vexlo: unexpected argument 'file.txt'; Vexlo takes no arguments; try 'vexlo --help'"},
        {{"-style", "Fusion", "-platform"}, "vexlo: option '-platform' needs a value; try 'vexlo --help'"},
        {{"--a\nb\tc"}, "vexlo: unknown option '--a?b?c'; try 'vexlo --help'"},
    };
    for (const auto& [arguments, reason] : cases)
        EXPECT_EQ(CommandLine::decide(arguments).reason, reason) << shown(arguments);
}

TEST(CommandLineTest, UsageAndVersionTexts)
{
    // usageText takes a folder, and the help file path is that folder with "/Vexlo.chm" appended.
    const QString usage = CommandLine::usageText(QStringLiteral("/usr/lib/vexlo"));
    EXPECT_TRUE(usage.startsWith(QStringLiteral("Usage: vexlo [--help | --version]\n"))) << usage.toStdString();
    EXPECT_TRUE(usage.contains(QStringLiteral("Help file: /usr/lib/vexlo/Vexlo.chm\n"))) << usage.toStdString();
    EXPECT_TRUE(usage.contains(QStringLiteral(" Vexlo.Application "))) << usage.toStdString();
    // The version text is two lines, each ending in a newline.
    EXPECT_EQ(CommandLine::versionText(), QStringLiteral("Vexlo 1.1\nversion 1.1.0\n"));
}

} // namespace
