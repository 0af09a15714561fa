/*
 * Stops this process from producing core dumps, ignoring any failure.
 */
#include "system/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace sysapi {

void forbidCoreDumps()
{
    const rlimit noCore{0, 0};
    (void)::setrlimit(RLIMIT_CORE, &noCore);
    (void)::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace sysapi
