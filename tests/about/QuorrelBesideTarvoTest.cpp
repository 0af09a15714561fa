// Both in-process servers define the same four entry points. A program that
// links Tarvo and then loads Quorrel, as a host does through the hive, must
// still register each library under its own file: Quorrel's classes name
// libquorrel, Tarvo's name libtarvo.
#include "support/QtPrinters.h"
#include "support/ScratchHiveTest.h"
#include "automation/InProcessServer.h"

#include "system/RegistryHive.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <dlfcn.h>

using sysapi::HKEY_CLASSES_ROOT;

namespace {

QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

class QuorrelBesideTarvoTest : public ScratchHiveTest {
protected:
    // An entry point of Quorrel, from the library loaded the way the class
    // registry loads an in-process server: privately, by its file.
    static void* quorrelSymbol(const char* name)
    {
        void* handle = dlopen(QFile::encodeName(QStringLiteral(QUORREL_LIBRARY_FILE)).constData(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(handle, nullptr) << dlerror();
        return handle ? dlsym(handle, name) : nullptr;
    }
    using EntryPoint = std::int32_t (*)();
    static EntryPoint quorrelEntryPoint(const char* name) { return reinterpret_cast<EntryPoint>(quorrelSymbol(name)); }

    QString registeredFile(const QString& key) const
    {
        return canonical(hive->stringValue(HKEY_CLASSES_ROOT, key, {}));
    }
};

TEST_F(QuorrelBesideTarvoTest, EachLibraryRegistersItsOwnFile)
{
    const EntryPoint registerQuorrel = quorrelEntryPoint("DllRegisterServer");
    ASSERT_NE(registerQuorrel, nullptr);
    ASSERT_EQ(registerQuorrel(), 0);
    ASSERT_EQ(DllRegisterServer(), 0); // Tarvo's, linked
    ASSERT_TRUE(hive->load());

    struct Row {
        const char* key;
        const char* library;
    };
    const Row rows[] = {
        {R"(CLSID\{6A1C48F0-061E-11D3-A44E-C9BA814BF506}\InprocServer32)", QUORREL_LIBRARY_FILE}, // COrlaAboutDlg
        {R"(CLSID\{4CA34524-0B85-11D3-A44E-D09486F92F04}\InprocServer32)", QUORREL_LIBRARY_FILE}, // GMisc
        {R"(TypeLib\{6A1C48EE-061E-11D3-A44E-C9BA814BF506}\2C.0\0\linux)", QUORREL_LIBRARY_FILE},
        {R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\InprocServer32)", TARVO_LIBRARY_FILE},   // XShpLabel
        {R"(CLSID\{58AE1F7F-29A3-11D4-B0AB-006208C10000}\InprocServer32)", TARVO_LIBRARY_FILE},   // XGlowLabel
        {R"(TypeLib\{58AE1F7A-29A3-11D4-B0AB-006208C10000}\1.0\0\linux)", TARVO_LIBRARY_FILE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(registeredFile(QString::fromLatin1(row.key)), canonical(QString::fromLatin1(row.library)));
    }

    // Unregistering Quorrel removes its own entries and leaves Tarvo's.
    const EntryPoint unregisterQuorrel = quorrelEntryPoint("DllUnregisterServer");
    ASSERT_NE(unregisterQuorrel, nullptr);
    ASSERT_EQ(unregisterQuorrel(), 0);
    ASSERT_TRUE(hive->load());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        if (QString::fromLatin1(row.library) == QStringLiteral(QUORREL_LIBRARY_FILE))
            EXPECT_TRUE(hive->stringValue(HKEY_CLASSES_ROOT, QString::fromLatin1(row.key), {}).isNull());
        else
            EXPECT_EQ(registeredFile(QString::fromLatin1(row.key)), canonical(QString::fromLatin1(row.library)));
    }
}

// Quorrel's factories, not Tarvo's, by the rule both libraries share.
TEST_F(QuorrelBesideTarvoTest, QuorrelsFactoriesAreItsOwnClassesOnly)
{
    const auto getClassObject =
        reinterpret_cast<automation::DllGetClassObjectFunction>(quorrelSymbol("DllGetClassObject"));
    ASSERT_NE(getClassObject, nullptr);
    struct Row {
        const char* classId;
        std::int32_t expected;
        const char* typeName;   // of the object the factory makes
    };
    const Row rows[] = {
        {"{4CA34524-0B85-11D3-A44E-D09486F92F04}", 0, "GMisc"},
        {"{6a1c48f0-061e-11d3-a44e-c9ba814bf506}", 0, "COrlaAboutDlg"},
        {"{58AE1F7C-29A3-11D4-B0AB-006208C10000}", automation::kClassNotAvailable, nullptr}, // Tarvo's XShpLabel
        {"{00000000-0000-0000-0000-000000000000}", automation::kClassNotAvailable, nullptr},
        {"not a class id", automation::kClassNotAvailable, nullptr},
        {nullptr, automation::kClassNotAvailable, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.classId ? row.classId : "null");
        automation::ObjectFactory unset;
        automation::ObjectFactory* factory = &unset;
        EXPECT_EQ(getClassObject(row.classId, &factory), row.expected);
        if (!row.typeName) {
            EXPECT_EQ(factory, nullptr);
            continue;
        }
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ((*factory)()->typeName(), QString::fromLatin1(row.typeName));
    }
    EXPECT_EQ(getClassObject("{4CA34524-0B85-11D3-A44E-D09486F92F04}", nullptr),
              static_cast<std::int32_t>(0x80004003u)); // E_POINTER
    EXPECT_EQ(quorrelEntryPoint("DllCanUnloadNow")(), 1);
}

} // namespace
