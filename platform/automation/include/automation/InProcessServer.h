#pragma once

#include "platform_export.h"

#include "automation/ClassRegistry.h"
#include "automation/ServerRegistration.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

// An in-process server: a library that serves automation classes to the
// programs that load it. The library describes itself once, in one
// InProcessServer made when it is loaded, and its four entry points below
// each hand their call to that object:
//
//   namespace {
//   const char kSelf = 0;   // an address inside this library only
//   automation::InProcessServer server(&kSelf, {...identity...}, {...classes...}, {...interfaces...});
//   }
//   std::int32_t DllRegisterServer() { return server.registerServer(); }
//   ...
//
// Its entries in the registry hive are those of automation/ServerRegistration.h;
// see automation/ClassRegistry.h for how a host finds and loads such a library.
namespace automation {

// The type library that a server carries.
struct VEXLO_PLATFORM_EXPORT ServerIdentity {
    QUuid libraryId;
    QString libraryName;
    int majorVersion = 1;
    int minorVersion = 0;
};

// A class that a server serves, with what registration writes for it (its
// ProgID is also its description there).
struct VEXLO_PLATFORM_EXPORT ServedClass {
    QUuid classId;
    QString progId;
    ObjectFactory factory;
    bool control = false;
    std::uint32_t miscStatus = 0;  // controls only
    int toolboxBitmap = 0;         // controls only; 0: none
};

class VEXLO_PLATFORM_EXPORT InProcessServer {
public:
    static constexpr std::int32_t kOk = 0;
    static constexpr std::int32_t kFalse = 1;                                              // S_FALSE
    static constexpr std::int32_t kPointerError = static_cast<std::int32_t>(0x80004003u);  // E_POINTER

    // `self` is the address of a symbol that only the serving library can
    // name (internal linkage or hidden visibility): the library registers the
    // file that holds it. An exported symbol would not do, since the first
    // library of a process that exports the same name stands in for it.
    //
    // The classes become creatable in the process at once, without the hive.
    InProcessServer(const void* self, ServerIdentity identity, std::vector<ServedClass> classes,
                    std::vector<RegisteredInterface> interfaces);
    InProcessServer(const InProcessServer&) = delete;
    InProcessServer& operator=(const InProcessServer&) = delete;

    // DllRegisterServer and DllUnregisterServer: the classes, the type
    // library and the interfaces written into, or removed from, the current
    // hive (see registerInCurrentHive).
    std::int32_t registerServer() const;
    std::int32_t unregisterServer() const;

    // DllGetClassObject: the factory of a served class, by the class id's
    // registry form. E_POINTER without a place for the factory; otherwise the
    // factory is cleared first, and a null, malformed or foreign class id
    // fails with kClassNotAvailable. The factory lives as long as the server.
    std::int32_t getClassObject(const char* classId, ObjectFactory** factory);

    // DllCanUnloadNow: always S_FALSE, the libraries are never unloaded.
    static std::int32_t canUnloadNow() { return kFalse; }

    // The file of the serving library; empty when it cannot be found.
    QString libraryPath() const;
    // What registration writes, served from libraryPath().
    InProcessServerDescription description() const;

private:
    const void* m_self;
    ServerIdentity m_identity;
    std::vector<ServedClass> m_classes;
    std::vector<RegisteredInterface> m_interfaces;
};

} // namespace automation

// The four entry points of an in-process server library, defined by each
// such library over its InProcessServer. They are plain C symbols, exported
// whatever the library's default visibility, so that a host that does not
// link the library finds them in it once loaded.
extern "C" {

// Writes the library's classes, its type library and its interfaces into the
// current registry hive and saves the hive. Registering again changes
// nothing. 0 on success.
__attribute__((visibility("default"))) std::int32_t DllRegisterServer();
// Removes exactly what DllRegisterServer writes and saves the hive; again,
// nothing. 0 on success.
__attribute__((visibility("default"))) std::int32_t DllUnregisterServer();
// The factory of a class of the library, by the class id's registry form;
// see automation/ClassRegistry.h for the contract.
__attribute__((visibility("default"))) std::int32_t DllGetClassObject(const char* classId,
                                                                      automation::ObjectFactory** factory);
// Always 1 (S_FALSE): the library is never unloaded.
__attribute__((visibility("default"))) std::int32_t DllCanUnloadNow();
}
