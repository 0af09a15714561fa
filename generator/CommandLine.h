#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's command line. The window reads none: Vexlo takes no options
// of its own, yet answers --help and --version as a Linux program does and
// refuses what it does not know. Qt's own options (-platform, -display,
// -style, ...) pass through to QApplication untouched.
namespace CommandLine {

// Exit statuses: a request answered, and a command line refused.
inline constexpr int kExitAnswered = 0;
inline constexpr int kExitRefused = 2;

enum class Request { Run, Help, Version, Refuse };

struct Decision {
    Request request = Request::Run;
    // Why the command line is refused, on one line (Refuse only).
    QString reason;
};

// What the arguments (without the program's name) ask for. Qt's options and
// their values are skipped; the first argument that is neither Qt's nor
// --help or --version refuses the whole command line.
Decision decide(const QStringList& arguments);

// The text --help prints: what the program is, that it takes no options, its
// D-Bus name, and where its help file is in `programFolder`.
QString usageText(const QString& programFolder);
// The text --version prints: "Vexlo 1.1", then the full version.
QString versionText();

// Answers --help, --version or a wrong command line on the standard streams,
// before anything of the GUI exists (so also with no display), and returns
// the exit status; nothing when the program is to run.
std::optional<int> answer(int argc, char** argv);

} // namespace CommandLine
