#pragma once

#include "platform_export.h"

#include <QString>

namespace sysapi {

// The folder of the running program as it is named now. Qt's
// applicationDirPath() is worked out once at start-up; the kernel's link
// /proc/self/exe follows a folder that was renamed or moved since. Falls back
// to Qt's answer where the link cannot be read.
VEXLO_PLATFORM_EXPORT QString programFolder();

} // namespace sysapi
