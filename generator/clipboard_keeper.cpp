// Keeps a password that Vexlo copied on the clipboard after Vexlo has ended,
// until another program takes the clipboard. Vexlo starts it and hands it the
// text on standard input.
#include "system/CoreDumps.h"
#include "ui/SecretClipboard.h"

int main(int argc, char** argv)
{
    sysapi::forbidCoreDumps(); // it holds the password
    return ui::runClipboardKeeper(argc, argv);
}
