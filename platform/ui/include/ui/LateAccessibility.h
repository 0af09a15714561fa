#pragma once

#include "platform_export.h"

namespace ui {

// A screen reader learns of a window when the window becomes active, and of a
// control when it takes the focus. Qt tells it only once its accessibility
// bridge is up, which happens a moment after start-up, on a reply from the
// session bus: a window shown and focused before then stays silent until the
// user moves the focus. After this call, when the bridge comes up while a
// window is already active, that window's activation and the focus within it
// are told once more. Call it once, after the QApplication exists.
VEXLO_PLATFORM_EXPORT void retellActiveWindowWhenAccessibilityStarts();

} // namespace ui
