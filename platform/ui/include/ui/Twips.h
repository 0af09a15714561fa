#pragma once

#include "platform_export.h"

#include <QRect>

// Positions and sizes of the forms are given in twips (1/1440 inch). They are
// converted with the logical DPI of the primary screen: at 96 DPI a pixel is
// 15 twips.
namespace ui {

VEXLO_PLATFORM_EXPORT double twipsPerPixelX();
VEXLO_PLATFORM_EXPORT double twipsPerPixelY();

// Whole pixels, rounded to the nearest.
VEXLO_PLATFORM_EXPORT int twipsToPixelsX(double twips);
VEXLO_PLATFORM_EXPORT int twipsToPixelsY(double twips);
VEXLO_PLATFORM_EXPORT double pixelsToTwipsX(double pixels);
VEXLO_PLATFORM_EXPORT double pixelsToTwipsY(double pixels);

// A rectangle given as left, top, width, height in twips.
VEXLO_PLATFORM_EXPORT QRect twipsRect(double left, double top, double width, double height);

// Font sizes in points become pixels the same way text does on this screen.
inline constexpr double kTwipsPerInch = 1440.0;

} // namespace ui
