#include "ui/ProgressBar.h"

#include "core/AutomationError.h"

#include <cmath>

namespace ui {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setTextVisible(false);
}

void ProgressBar::setExactValue(float value)
{
    if (!std::isfinite(value) || value < 0.0f || value > 100.0f)
        automation::raiseError(automation::ErrorNumber::InvalidPropertyValue);
    m_exactValue = value;
    const int step = static_cast<int>(std::lround(value));
    if (step == this->value())
        return;
    // QProgressBar paints a visible change at once, in the caller's time; the
    // bar is painted with the next turn of the event loop instead (a pause
    // between two steps runs it).
    setUpdatesEnabled(false);
    setValue(step);
    setUpdatesEnabled(true);
    update();
}

} // namespace ui
