#pragma once

#include "core/AutomationError.h"

#include <QDebug>
#include <QObject>

#include <cstdint>
#include <limits>

namespace tarvo {

// Runs a Qt property write that the control may refuse. Qt's property system
// has no error path, and an error that left a write made from a host's event
// loop (Designer's property editor) would end the host; so a refused value
// is reported as a warning, and the property keeps its value. Returns
// whether the value was taken.
template <typename Write>
bool writeOrWarn(const QObject& control, const char* property, Write write)
{
    try {
        write();
        return true;
    } catch (const automation::AutomationError& error) {
        qWarning().noquote() << control.metaObject()->className() << property << "kept its value:" << error.what();
        return false;
    }
}

// A 16-bit value from Qt's int; beyond 16 bits it fails with 6 (overflow).
inline std::int16_t checkedInteger(int value)
{
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        automation::raiseError(automation::ErrorNumber::Overflow);
    return static_cast<std::int16_t>(value);
}

} // namespace tarvo
