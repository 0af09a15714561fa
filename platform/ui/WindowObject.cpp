/*
 * Exposes a widget's native window id through a type info holding one property, hWnd. invokeMember
 * answers that member's id and raises NotSupported for any other.
 */
#include "ui/WindowObject.h"

#include "core/AutomationError.h"

namespace ui {
namespace {

constexpr automation::DispId kHWndId = -515; // the standard hWnd property

} // namespace

std::int32_t WindowObject::hWnd() const
{
    // The guarded pointer is null once the widget is destroyed, so the id is 0.
    if (!m_window)
        return 0;
    // The id of the widget's top-level window, narrowed to 32 bits.
    return static_cast<std::int32_t>(m_window->window()->winId());
}

const automation::TypeInfo& WindowObject::classTypeInfo()
{
    static const automation::TypeInfo info{
        QStringLiteral("Form"),
        QStringLiteral("_Form"),
        QUuid(),
        {automation::propertyGet(QStringLiteral("hWnd"), kHWndId, automation::ParamType::Long)},
    };
    return info;
}

automation::Variant WindowObject::invokeMember(const automation::MemberInfo& member, std::vector<automation::Variant>&)
{
    if (member.id == kHWndId)
        return hWnd();
    automation::raiseError(automation::ErrorNumber::NotSupported);
}

} // namespace ui
