#pragma once

// The program's start-up.
namespace mMain {

// Creates the main window and shows it, modeless and without an owner, then
// runs the program until it ends. The window reads no command line: Qt's
// options go to QApplication, --help and --version are answered and any
// other argument is refused before the window exists (CommandLine.h).
int Main(int argc, char** argv);

} // namespace mMain
