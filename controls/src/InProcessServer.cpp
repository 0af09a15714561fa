// The library as an in-process server: its two controls join the process's
// class registry when the library is loaded, and the four exported entry
// points register them in the registry hive and hand out their factories.
#include "automation/InProcessServer.h"

#include "tarvo/TypeLibrary.h"
#include "tarvo/XGlowLabel.h"
#include "tarvo/XShpLabel.h"

#include <QPointer>

namespace {

using automation::ObjectRef;
using automation::ServedClass;

// Recompose on resize, cannot link inside, inside-out, activate when
// visible, set client site first.
constexpr std::uint32_t kControlMiscStatus = 0x1 | 0x10 | 0x80 | 0x100 | 0x20000;

// Controls are widgets that a host usually parents, and a parent deletes its
// children: the reference deletes the widget only while it still exists.
template <typename Control>
ObjectRef createControl()
{
    auto* control = new Control;
    QPointer<Control> guard(control);
    return ObjectRef(static_cast<automation::Dispatch*>(control), [guard](automation::Dispatch*) { delete guard.data(); });
}

ServedClass control(const QUuid& classId, const char* progId, int toolboxBitmap, automation::ObjectFactory factory)
{
    return {classId, QString::fromLatin1(progId), std::move(factory), true, kControlMiscStatus, toolboxBitmap};
}

// The library's own address, which no other library can stand in for.
const char kSelf = 0;

automation::InProcessServer server(
    &kSelf,
    {tarvo::kLibraryId, QString::fromLatin1(tarvo::kLibraryName), tarvo::kLibraryMajorVersion,
     tarvo::kLibraryMinorVersion},
    {
        control(tarvo::kXShpLabelClassId, tarvo::kXShpLabelProgId, tarvo::kXShpLabelToolboxBitmap,
                &createControl<tarvo::XShpLabel>),
        control(tarvo::kXGlowLabelClassId, tarvo::kXGlowLabelProgId, tarvo::kXGlowLabelToolboxBitmap,
                &createControl<tarvo::XGlowLabel>),
    },
    {
        {tarvo::kXShpLabelInterfaceId, QStringLiteral("_XShpLabel"), false},
        {tarvo::kXShpLabelEventsId, QStringLiteral("__XShpLabel"), true},
        {tarvo::kXGlowLabelInterfaceId, QStringLiteral("_XGlowLabel"), false},
        {tarvo::kXGlowLabelEventsId, QStringLiteral("__XGlowLabel"), true},
    });

} // namespace

extern "C" {
std::int32_t DllRegisterServer() { return server.registerServer(); }
std::int32_t DllUnregisterServer() { return server.unregisterServer(); }
std::int32_t DllGetClassObject(const char* classId, automation::ObjectFactory** factory)
{
    return server.getClassObject(classId, factory);
}
std::int32_t DllCanUnloadNow() { return automation::InProcessServer::canUnloadNow(); }
}
