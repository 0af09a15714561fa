/*
 * Converts between a control's stored OLE colour and Qt's QColor, resolving stored values against
 * a palette and turning valid QColors into fixed RGB values.
 */
#include "ColorProperty.h"

#include "core/AutomationError.h"
#include "ui/OleColor.h"

namespace tarvo {

QColor shownColor(std::uint32_t oleColor, const QPalette& palette)
{
    return ui::oleColorToQColor(oleColor, palette).value_or(QColor());
}

std::uint32_t fixedColor(const QColor& color)
{
    if (!color.isValid())
        automation::raiseError(automation::ErrorNumber::InvalidPropertyValue);
    // toRgb lets a colour given in HSV or another spec yield its RGB channels; alpha is never
    // read.
    const QColor rgb = color.toRgb();
    return ui::rgbColor(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace tarvo
