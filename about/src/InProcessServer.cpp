// The library as an in-process server: its two classes join the process's
// class registry when the library is loaded, and the four exported entry
// points register them in the registry hive and hand out their factories.
#include "automation/InProcessServer.h"

#include "quorrel/COrlaAboutDlg.h"
#include "quorrel/GMisc.h"
#include "quorrel/TypeLibrary.h"

namespace {

using automation::ObjectRef;

// The library's own address, which no other library can stand in for.
const char kSelf = 0;

automation::InProcessServer server(
    &kSelf,
    {quorrel::kLibraryId, QString::fromLatin1(quorrel::kLibraryName), quorrel::kLibraryMajorVersion,
     quorrel::kLibraryMinorVersion},
    {
        {quorrel::kCOrlaAboutDlgClassId, QString::fromLatin1(quorrel::kCOrlaAboutDlgProgId),
         [] { return ObjectRef(std::make_shared<quorrel::COrlaAboutDlg>()); }},
        // The global object: one instance per thread, created on first use.
        {quorrel::kGMiscClassId, QString::fromLatin1(quorrel::kGMiscProgId),
         [] { return ObjectRef(quorrel::GMisc::instance()); }},
    },
    {
        {quorrel::kCOrlaAboutDlgInterfaceId, QStringLiteral("_COrlaAboutDlg"), false},
        {quorrel::kGMiscInterfaceId, QStringLiteral("_GMisc"), false},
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
