#pragma once

#include "platform_export.h"

#include <QByteArray>
#include <QString>

// The clipboard, for passwords.
//
// Text put here carries the hint "x-kde-passwordManagerHint: secret", which
// clipboard managers honour by not keeping it in their history.
//
// On X11 the clipboard's content lives in the program that put it there and
// dies with it. A user copies a password, closes the window and then pastes,
// so a program that still owns the clipboard when it ends hands the text to
// a small keeper program of ours, which serves it (with the same hint) until
// another program takes the clipboard, and then exits. The text reaches the
// keeper through a pipe, never through its command line.
//
// On a Wayland compositor that offers a data-control protocol the keeper
// takes the clipboard at once, on every copy: the core protocol lets only a
// focused window with a recent input serial set the selection, which an
// automation client's call or a closing program does not have. The copy
// returns once the compositor has confirmed the keeper's offer, so the
// clipboard holds the text when it returns.
namespace ui {

// Names the keeper program (vexlo-clipboard) and starts watching for the
// user's input. Called once at start-up, after the application object.
VEXLO_PLATFORM_EXPORT void initSecretClipboard(const QString& keeperProgram);

// Puts the text on the clipboard. Fails with error 521 ("Can't open
// Clipboard") when the clipboard cannot be set: the keeper's offer was
// refused, or natively on a Wayland compositor without data-control before
// the user's first key press or click (the compositor would ignore it).
VEXLO_PLATFORM_EXPORT void setSecretClipboardText(const QString& text);

// What became of a copied text at the end of the program.
enum class HandOver {
    NothingToKeep, // the program did not own the clipboard
    Kept,          // a keeper owns it
    Failed,        // the keeper could not take it; `reason` says why
};

// Hands the clipboard to the keeper when this program owns it.
VEXLO_PLATFORM_EXPORT HandOver handOverClipboard(QString* reason);

// The keeper's side: reads the text from standard input, takes the
// clipboard, reports "ready" on standard output and serves the text until
// another program takes the clipboard. With "--data-control" it works
// through the Wayland compositor's data-control protocol; otherwise through
// Qt's clipboard on the platform that "-platform" names. A keeper that
// cannot take the clipboard reports "failed: " and the reason instead, and
// exits with 1. Returns the exit code.
VEXLO_PLATFORM_EXPORT int runClipboardKeeper(int argc, char** argv);

// The platform the program should run on in this session, for
// QT_QPA_PLATFORM: natively ("wayland;xcb") where the Wayland compositor
// offers data-control, through Xwayland ("xcb") where it does not and an X
// display is there; empty to leave Qt's own choice (an X11 session, or a
// user who set QT_QPA_PLATFORM).
VEXLO_PLATFORM_EXPORT QByteArray preferredPlatform();

inline constexpr const char* kPasswordManagerHintFormat = "x-kde-passwordManagerHint";

} // namespace ui
