/*
 * Turns an in-process server description into the HKEY_CLASSES_ROOT entries that register it, then
 * writes or removes those entries through a RegistryHive. registrationEntries builds each class's
 * CLSID and ProgID keys, then one type-library key, then each interface's key, in that order.
 * Registering writes them in list order. Unregistering first deletes every value, then deletes
 * each written key, deepest first, only if it is empty. The current-hive wrappers run either step
 * inside RegistryHive::update and map its boolean result to a status code.
 */
#include "automation/ServerRegistration.h"

#include "automation/ClassRegistry.h"

#include <QFileInfo>

#include <algorithm>
#include <set>

namespace automation {
namespace {

// The standard proxies: PSOAInterface for dual interfaces, PSDispatch for
// dispatch-only ones.
const QString kDualInterfaceProxy = QStringLiteral("{00020424-0000-0000-C000-000000000046}");
const QString kDispatchInterfaceProxy = QStringLiteral("{00020420-0000-0000-C000-000000000046}");

class EntryList {
public:
    // Key-only entries leave both the value name and the data null.
    void key(const QString& path) { m_entries.push_back({path, QString(), QString()}); }
    void value(const QString& path, const QString& name, const QString& data)
    {
        // A null name becomes an empty string, so the entry names the key's default value rather
        // than the key alone.
        m_entries.push_back({path, name.isNull() ? QStringLiteral("") : name, data});
    }
    // Moves the list out; call it once, after all entries are added.
    std::vector<RegistryEntry> take() { return std::move(m_entries); }

private:
    std::vector<RegistryEntry> m_entries;
};

void addClass(EntryList& entries, const InProcessServerDescription& server, const RegisteredClass& served)
{
    const QString key = QStringLiteral("CLSID\\") + classIdText(served.classId);
    entries.value(key, {}, served.description);
    entries.value(key + QStringLiteral("\\InprocServer32"), {}, server.libraryPath);
    // Every class is registered with the Apartment threading model.
    entries.value(key + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"), QStringLiteral("Apartment"));
    entries.value(key + QStringLiteral("\\ProgID"), {}, served.progId);
    // Only one ProgID is kept per class, so it is also written as the version-independent ProgID.
    entries.value(key + QStringLiteral("\\VersionIndependentProgID"), {}, served.progId);
    entries.value(key + QStringLiteral("\\TypeLib"), {}, classIdText(server.libraryId));
    entries.value(key + QStringLiteral("\\Version"), {}, typeLibraryVersionText(server.majorVersion, server.minorVersion));
    entries.key(key + QStringLiteral("\\Programmable"));
    // Only controls get the Control marker, a MiscStatus default of 0 and their misc status under
    // subkey 1.
    if (served.control) {
        entries.key(key + QStringLiteral("\\Control"));
        entries.value(key + QStringLiteral("\\MiscStatus"), {}, QStringLiteral("0"));
        entries.value(key + QStringLiteral("\\MiscStatus\\1"), {}, QString::number(served.miscStatus));
        // Written as "path, id" only for positive ids; for example /lib/x.so and 3 give
        // "/lib/x.so, 3".
        if (served.toolboxBitmap > 0)
            entries.value(key + QStringLiteral("\\ToolboxBitmap32"), {},
                          QStringLiteral("%1, %2").arg(server.libraryPath).arg(served.toolboxBitmap));
    }
    // The ProgID's own root key points back to the CLSID, so the class can be found by name.
    entries.value(served.progId, {}, served.description);
    entries.value(served.progId + QStringLiteral("\\CLSID"), {}, classIdText(served.classId));
}

void addTypeLibrary(EntryList& entries, const InProcessServerDescription& server)
{
    // Versions are hex, so version 1.10 places the library under TypeLib\{id}\1.A.
    const QString key = QStringLiteral("TypeLib\\%1\\%2")
                            .arg(classIdText(server.libraryId),
                                 typeLibraryVersionText(server.majorVersion, server.minorVersion));
    entries.value(key, {}, server.libraryName);
    // Locale 0 with the platform subkey "linux" points at the library file.
    entries.value(key + QStringLiteral("\\0\\linux"), {}, server.libraryPath);
    entries.value(key + QStringLiteral("\\FLAGS"), {}, QStringLiteral("0"));
    // The help directory is the folder that holds the library file.
    entries.value(key + QStringLiteral("\\HELPDIR"), {}, QFileInfo(server.libraryPath).absolutePath());
}

void addInterface(EntryList& entries, const InProcessServerDescription& server, const RegisteredInterface& served)
{
    const QString key = QStringLiteral("Interface\\") + classIdText(served.interfaceId);
    entries.value(key, {}, served.name);
    // Dispatch-only interfaces use the PSDispatch proxy; all others use the dual-interface proxy.
    entries.value(key + QStringLiteral("\\ProxyStubClsid32"), {},
                  served.dispatchOnly ? kDispatchInterfaceProxy : kDualInterfaceProxy);
    entries.value(key + QStringLiteral("\\TypeLib"), {}, classIdText(server.libraryId));
    entries.value(key + QStringLiteral("\\TypeLib"), QStringLiteral("Version"),
                  typeLibraryVersionText(server.majorVersion, server.minorVersion));
}

// The keys that registering writes, deepest first, so that a key is emptied
// of its subkeys before it is looked at.
std::vector<QString> keysWrittenBy(const std::vector<RegistryEntry>& entries)
{
    std::set<QString> lowerSeen;
    std::vector<QString> keys;
    for (const RegistryEntry& entry : entries) {
        // Keys are de-duplicated case-insensitively, keeping the first spelling, since registry
        // key names ignore case.
        if (lowerSeen.insert(entry.keyPath.toLower()).second)
            keys.push_back(entry.keyPath);
    }
    // The stable sort orders keys by separator count, deepest first, and keeps equal depths in
    // build order; CLSID\{x}\MiscStatus\1 comes before CLSID\{x}\MiscStatus, which comes before
    // CLSID\{x}.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const QString& a, const QString& b) { return a.count(u'\\') > b.count(u'\\'); });
    return keys;
}

} // namespace

namespace {
constexpr std::int32_t kRegistered = 0;
constexpr std::int32_t kRegistrationFailed = static_cast<std::int32_t>(0x80040201u); // SELFREG_E_CLASS
} // namespace

std::int32_t registerInCurrentHive(const InProcessServerDescription& server)
{
    // Without a library path there is nothing for InprocServer32 to name, so this fails before
    // touching the hive.
    if (server.libraryPath.isEmpty())
        return kRegistrationFailed;
    const bool changed = sysapi::RegistryHive::current().update(
        [&server](sysapi::RegistryHive& hive) { registerInProcessServer(hive, server); });
    // update's boolean result becomes 0 on true or the failure code on false.
    return changed ? kRegistered : kRegistrationFailed;
}

std::int32_t unregisterFromCurrentHive(const InProcessServerDescription& server)
{
    const bool changed = sysapi::RegistryHive::current().update(
        [&server](sysapi::RegistryHive& hive) { unregisterInProcessServer(hive, server); });
    // Unregistering reports the same two codes as registering.
    return changed ? kRegistered : kRegistrationFailed;
}

QString typeLibraryVersionText(int majorVersion, int minorVersion)
{
    // Both parts are written in upper-case hex; 1 and 10 give "1.A".
    return QStringLiteral("%1.%2").arg(majorVersion, 0, 16).arg(minorVersion, 0, 16).toUpper();
}

std::vector<RegistryEntry> registrationEntries(const InProcessServerDescription& server)
{
    EntryList entries;
    for (const RegisteredClass& served : server.classes)
        addClass(entries, server, served);
    addTypeLibrary(entries, server);
    for (const RegisteredInterface& served : server.interfaces)
        addInterface(entries, server, served);
    return entries.take();
}

void registerInProcessServer(sysapi::RegistryHive& hive, const InProcessServerDescription& server)
{
    for (const RegistryEntry& entry : registrationEntries(server)) {
        // Key-only entries create an empty key; all others set a string value, named or default.
        if (entry.isKeyOnly())
            hive.createKey(sysapi::HKEY_CLASSES_ROOT, entry.keyPath);
        else
            hive.setStringValue(sysapi::HKEY_CLASSES_ROOT, entry.keyPath, entry.valueName, entry.value);
    }
}

void unregisterInProcessServer(sysapi::RegistryHive& hive, const InProcessServerDescription& server)
{
    const std::vector<RegistryEntry> entries = registrationEntries(server);
    for (const RegistryEntry& entry : entries) {
        // Values go first so that keys can become empty; a key shared with other servers keeps
        // their contents and survives deleteKeyIfEmpty.
        if (!entry.isKeyOnly())
            hive.deleteValue(sysapi::HKEY_CLASSES_ROOT, entry.keyPath, entry.valueName);
    }
    for (const QString& key : keysWrittenBy(entries))
        hive.deleteKeyIfEmpty(sysapi::HKEY_CLASSES_ROOT, key);
}

} // namespace automation
