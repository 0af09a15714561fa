/*
 * Bundles a library's identity, the classes it serves and its registered interfaces into one
 * in-process automation server. The constructor registers each served class's factory with the
 * process-wide ClassRegistry. getClassObject then hands out a pointer to the stored factory by
 * parsed class id. registerServer and unregisterServer each build a fresh description, looking up
 * the library path from m_self every time, and pass it to the current-hive functions.
 */
#include "automation/InProcessServer.h"

#include "system/LibraryResources.h"

namespace automation {

InProcessServer::InProcessServer(const void* self, ServerIdentity identity, std::vector<ServedClass> classes,
                                 std::vector<RegisteredInterface> interfaces)
    : m_self(self), m_identity(std::move(identity)), m_classes(std::move(classes)), m_interfaces(std::move(interfaces))
{
    for (const ServedClass& served : m_classes)
        ClassRegistry::instance().registerClass(served.classId, served.progId, served.factory);
}

std::int32_t InProcessServer::registerServer() const { return registerInCurrentHive(description()); }

std::int32_t InProcessServer::unregisterServer() const { return unregisterFromCurrentHive(description()); }

std::int32_t InProcessServer::getClassObject(const char* classId, ObjectFactory** factory)
{
    // A null out-pointer returns kPointerError with nothing written; otherwise *factory is cleared
    // first, so every later failure leaves it null.
    if (!factory)
        return kPointerError;
    *factory = nullptr;
    if (!classId)
        return kClassNotAvailable;
    const QUuid wanted(QString::fromLatin1(classId));
    // Text that is not a valid UUID parses to a null QUuid, which is reported as class not
    // available rather than compared.
    if (wanted.isNull())
        return kClassNotAvailable;
    for (ServedClass& served : m_classes) {
        if (served.classId == wanted) {
            *factory = &served.factory;
            return kOk;
        }
    }
    return kClassNotAvailable;
}

QString InProcessServer::libraryPath() const { return sysapi::libraryFileOf(m_self); }

InProcessServerDescription InProcessServer::description() const
{
    InProcessServerDescription server;
    // The path is looked up again on each call rather than stored, so registration always points
    // at the file that holds m_self.
    server.libraryPath = libraryPath();
    server.libraryId = m_identity.libraryId;
    server.libraryName = m_identity.libraryName;
    server.majorVersion = m_identity.majorVersion;
    server.minorVersion = m_identity.minorVersion;
    for (const ServedClass& served : m_classes)
        server.classes.push_back(
            {served.classId, served.progId, served.progId, served.control, served.miscStatus, served.toolboxBitmap});
    server.interfaces = m_interfaces;
    return server;
}

} // namespace automation
