#pragma once

#include "platform_export.h"

namespace sysapi {

// Makes this process non-dumpable and gives it no core size, as password
// managers do: a process that holds a password in its memory writes no core
// file when it crashes, and other processes of the user cannot attach to it
// (gdb, gcore) or read its memory through /proc. Call it first in main().
VEXLO_PLATFORM_EXPORT void forbidCoreDumps();

} // namespace sysapi
