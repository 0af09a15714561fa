#pragma once

#include <QIcon>

// The program's title: the window's caption and the caption of every
// message box the program shows.
inline constexpr const char* kAppTitle = "Vexlo 1.1";

// What the password label shows before the first password.
inline constexpr const char* kPasswordDesignText = "Click the Generate button to generate a new password.";

// The name of the installed desktop entry and of the installed icon.
inline constexpr const char* kDesktopId = "org.vexlo.Vexlo";

// The icon compiled into the program: a padlock, 32 x 32 and 16 x 16.
QIcon builtInProgramIcon();
// The window's icon: the icon theme's `kDesktopId`, as the desktop entry
// shows it, or the built-in one where the theme has none.
QIcon programIcon();
