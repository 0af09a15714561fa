/*
 * Maps class IDs to ProgIDs and object factories, so objects can be created by either. A ProgID is
 * matched case-insensitively against registered classes first, then read from the hive as
 * HKEY_CLASSES_ROOT\<ProgID>\CLSID. A class ID that is not yet registered is served by the library
 * under CLSID\{ID}\InprocServer32, whose DllGetClassObject supplies a factory that is then kept
 * here. Creation raises CannotCreateObject when no step finds the class or the factory returns
 * null.
 */
#include "automation/ClassRegistry.h"

#include "core/AutomationError.h"
#include "system/RegistryHive.h"

#include <QLibrary>

namespace automation {
namespace {

[[noreturn]] void cannotCreate() { raiseError(ErrorNumber::CannotCreateObject); }

} // namespace

// The braced, upper-case form is used both as the hive key name and as the text passed to
// DllGetClassObject.
QString classIdText(const QUuid& classId) { return classId.toString(QUuid::WithBraces).toUpper(); }

ClassRegistry& ClassRegistry::instance()
{
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::registerClass(const QUuid& classId, const QString& progId, ObjectFactory factory)
{
    // Registering an ID again replaces both its ProgID and its factory.
    m_classes[classId] = Entry{progId, std::move(factory)};
}

void ClassRegistry::unregisterClass(const QUuid& classId) { m_classes.erase(classId); }

bool ClassRegistry::isRegistered(const QUuid& classId) const { return m_classes.count(classId) != 0; }

ObjectRef ClassRegistry::createObject(const QUuid& classId)
{
    if (!isRegistered(classId) && !loadInProcessServer(classId))
        cannotCreate();
    // at() finds the entry here: the ID was either registered already or just inserted by
    // loadInProcessServer.
    ObjectRef object = m_classes.at(classId).factory();
    if (!object)
        cannotCreate();
    return object;
}

ObjectRef ClassRegistry::createObject(const QString& progId)
{
    const auto classId = classIdOf(progId);
    if (!classId)
        cannotCreate();
    return createObject(*classId);
}

std::optional<QUuid> ClassRegistry::classIdOf(const QString& progId) const
{
    for (const auto& [classId, entry] : m_classes) {
        if (entry.progId.compare(progId, Qt::CaseInsensitive) == 0)
            return classId;
    }
    // Classes registered in the process win over the hive; a hive value that does not parse as a
    // UUID counts as not found.
    const QString text =
        sysapi::RegistryHive::current().stringValue(sysapi::HKEY_CLASSES_ROOT, progId + QStringLiteral("\\CLSID"), {});
    const QUuid classId(text);
    if (text.isEmpty() || classId.isNull())
        return std::nullopt;
    return classId;
}

bool ClassRegistry::loadInProcessServer(const QUuid& classId)
{
    const QString keyPath = QStringLiteral("CLSID\\%1\\InprocServer32").arg(classIdText(classId));
    const QString libraryPath = sysapi::RegistryHive::current().stringValue(sysapi::HKEY_CLASSES_ROOT, keyPath, {});
    if (libraryPath.isEmpty())
        return false;
    QLibrary library(libraryPath);
    // Keeps the library loaded, since the factory copied below points into its code.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(library.resolve("DllGetClassObject"));
    if (!getClassObject)
        return false;
    ObjectFactory* factory = nullptr;
    const QByteArray idText = classIdText(classId).toLatin1();
    // A non-zero status or a null factory means the library does not serve this class.
    if (getClassObject(idText.constData(), &factory) != 0 || !factory)
        return false;
    // Stored with an empty ProgID, so later ProgID lookups of this class still go through the
    // hive.
    m_classes[classId] = Entry{QString(), *factory};
    return true;
}

} // namespace automation
