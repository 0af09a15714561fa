// Registration of Tarvo in a registry hive, against a table of the keys and
// values a client reads, and the toolbox bitmaps the registration points at.
#include "support/ScratchHiveTest.h"
#include "automation/InProcessServer.h"

#include "support/QtPrinters.h"
#include "system/LibraryResources.h"
#include "system/RegistryHive.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using sysapi::HKEY_CLASSES_ROOT;
using sysapi::RegistryHive;

namespace {

// "key" for a key that holds no value, "key|name=value" for a value ("@" is
// the default value). <lib> stands for the library's path, <dir> for its folder.
const std::set<QString> kRegisteredTarvo{
    // XShpLabel
    QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}|@=Tarvo.XShpLabel)"),
    QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\InprocServer32|@=<lib>)"),
    QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\InprocServer32|ThreadingModel=Apartment)"),
    QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\ProgID|@=Tarvo.XShpLabel)"),
    QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\VersionIndependentProgID|@=Tarvo.XShpLabel)"),
    QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\TypeLib|@={58AE1F7A-29A3-11D4-B0AB-006208C10000})"),
    QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\Version|@=1.0)"),
    QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\Programmable)"),
    QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\Control)"),
    QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\MiscStatus|@=0)"),
    QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\MiscStatus\1|@=131473)"),
    QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\ToolboxBitmap32|@=<lib>, 30001)"),
    QStringLiteral(R"(Tarvo.XShpLabel|@=Tarvo.XShpLabel)"),
    QStringLiteral(R"(Tarvo.XShpLabel\CLSID|@={58AE1F7C-29A3-11D4-B0AB-006208C10000})"),
    // XGlowLabel
    QStringLiteral(R"(CLSID\{58AE1F7F-29A3-11D4-B0AB-006208C10000}|@=Tarvo.XGlowLabel)"),
    QStringLiteral(R"(CLSID\{58AE1F7F-29A3-11D4-B0AB-006208C10000}\InprocServer32|@=<lib>)"),
    QStringLiteral(R"(CLSID\{58AE1F7F-29A3-11D4-B0AB-006208C10000}\InprocServer32|ThreadingModel=Apartment)"),
    QStringLiteral(R"(CLSID\{58AE1F7F-29A3-11D4-B0AB-006208C10000}\ProgID|@=Tarvo.XGlowLabel)"),
    QStringLiteral(R"(CLSID\{58AE1F7F-29A3-11D4-B0AB-006208C10000}\VersionIndependentProgID|@=Tarvo.XGlowLabel)"),
    QStringLiteral(R"(CLSID\{58AE1F7F-29A3-11D4-B0AB-006208C10000}\TypeLib|@={58AE1F7A-29A3-11D4-B0AB-006208C10000})"),
    QStringLiteral(R"(CLSID\{58AE1F7F-29A3-11D4-B0AB-006208C10000}\Version|@=1.0)"),
    QStringLiteral(R"(CLSID\{58AE1F7F-29A3-11D4-B0AB-006208C10000}\Programmable)"),
    QStringLiteral(R"(CLSID\{58AE1F7F-29A3-11D4-B0AB-006208C10000}\Control)"),
    QStringLiteral(R"(CLSID\{58AE1F7F-29A3-11D4-B0AB-006208C10000}\MiscStatus|@=0)"),
    QStringLiteral(R"(CLSID\{58AE1F7F-29A3-11D4-B0AB-006208C10000}\MiscStatus\1|@=131473)"),
    QStringLiteral(R"(CLSID\{58AE1F7F-29A3-11D4-B0AB-006208C10000}\ToolboxBitmap32|@=<lib>, 30000)"),
    QStringLiteral(R"(Tarvo.XGlowLabel|@=Tarvo.XGlowLabel)"),
    QStringLiteral(R"(Tarvo.XGlowLabel\CLSID|@={58AE1F7F-29A3-11D4-B0AB-006208C10000})"),
    // The type library
    QStringLiteral(R"(TypeLib\{58AE1F7A-29A3-11D4-B0AB-006208C10000}\1.0|@=Tarvo)"),
    QStringLiteral(R"(TypeLib\{58AE1F7A-29A3-11D4-B0AB-006208C10000}\1.0\0\linux|@=<lib>)"),
    QStringLiteral(R"(TypeLib\{58AE1F7A-29A3-11D4-B0AB-006208C10000}\1.0\FLAGS|@=0)"),
    QStringLiteral(R"(TypeLib\{58AE1F7A-29A3-11D4-B0AB-006208C10000}\1.0\HELPDIR|@=<dir>)"),
    // Default (dual) and event (dispatch-only) interfaces
    QStringLiteral(R"(Interface\{58AE1F7B-29A3-11D4-B0AB-006208C10000}|@=_XShpLabel)"),
    QStringLiteral(R"(Interface\{58AE1F7B-29A3-11D4-B0AB-006208C10000}\ProxyStubClsid32|@={00020424-0000-0000-C000-000000000046})"),
    QStringLiteral(R"(Interface\{58AE1F7B-29A3-11D4-B0AB-006208C10000}\TypeLib|@={58AE1F7A-29A3-11D4-B0AB-006208C10000})"),
    QStringLiteral(R"(Interface\{58AE1F7B-29A3-11D4-B0AB-006208C10000}\TypeLib|Version=1.0)"),
    QStringLiteral(R"(Interface\{58AE1F7D-29A3-11D4-B0AB-006208C10000}|@=__XShpLabel)"),
    QStringLiteral(R"(Interface\{58AE1F7D-29A3-11D4-B0AB-006208C10000}\ProxyStubClsid32|@={00020420-0000-0000-C000-000000000046})"),
    QStringLiteral(R"(Interface\{58AE1F7D-29A3-11D4-B0AB-006208C10000}\TypeLib|@={58AE1F7A-29A3-11D4-B0AB-006208C10000})"),
    QStringLiteral(R"(Interface\{58AE1F7D-29A3-11D4-B0AB-006208C10000}\TypeLib|Version=1.0)"),
    QStringLiteral(R"(Interface\{58AE1F7E-29A3-11D4-B0AB-006208C10000}|@=_XGlowLabel)"),
    QStringLiteral(R"(Interface\{58AE1F7E-29A3-11D4-B0AB-006208C10000}\ProxyStubClsid32|@={00020424-0000-0000-C000-000000000046})"),
    QStringLiteral(R"(Interface\{58AE1F7E-29A3-11D4-B0AB-006208C10000}\TypeLib|@={58AE1F7A-29A3-11D4-B0AB-006208C10000})"),
    QStringLiteral(R"(Interface\{58AE1F7E-29A3-11D4-B0AB-006208C10000}\TypeLib|Version=1.0)"),
    QStringLiteral(R"(Interface\{58AE1F80-29A3-11D4-B0AB-006208C10000}|@=__XGlowLabel)"),
    QStringLiteral(R"(Interface\{58AE1F80-29A3-11D4-B0AB-006208C10000}\ProxyStubClsid32|@={00020420-0000-0000-C000-000000000046})"),
    QStringLiteral(R"(Interface\{58AE1F80-29A3-11D4-B0AB-006208C10000}\TypeLib|@={58AE1F7A-29A3-11D4-B0AB-006208C10000})"),
    QStringLiteral(R"(Interface\{58AE1F80-29A3-11D4-B0AB-006208C10000}\TypeLib|Version=1.0)"),
};

// Entries of other software, which registering and unregistering leave alone:
// a foreign value under one of Tarvo's keys, and a class of its own.
const QString kForeignValueKey = QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\Implemented Categories)");
// Both entries are written in the same form as kRegisteredTarvo. The first lies under XShpLabel's
// own class key at kForeignValueKey; the second belongs to an unrelated class id.
const std::set<QString> kForeign{
    QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\Implemented Categories|@=kept)"),
    QStringLiteral(R"(CLSID\{11111111-2222-3333-4444-555555555555}\InprocServer32|@=/usr/lib/other.so)"),
};

// Gives each test a scratch hive and reads back what registration saved in the table's string
// form, so the whole registered state can be compared with one set equality.
class TarvoRegistrationTest : public ScratchHiveTest {
protected:

    // The saved hive, in the form of the tables above.
    std::set<QString> savedEntries() const
    {
        // Registration writes this path into values, so it is swapped for <lib> to keep the tables
        // independent of where the build puts the library.
        const QString library = registeredLibrary();
        const QString folder = QFileInfo(library).absolutePath();
        // Reads the file that hive->filePath() names, so only what registration saved counts.
        RegistryHive saved(hive->filePath());
        std::set<QString> entries;
        const QString root = QStringLiteral("HKEY_CLASSES_ROOT\\");
        for (const QString& path : saved.keyPaths()) {
            // Every key must sit under HKEY_CLASSES_ROOT; whatever path comes back, its first
            // root.size() characters are cut off.
            EXPECT_TRUE(path.startsWith(root)) << path.toStdString();
            const QString key = path.mid(root.size());
            const QStringList names = saved.valueNames(HKEY_CLASSES_ROOT, key);
            // A key with no values becomes a bare entry such as the Programmable key. A key that
            // does have values appears only through its name=value entries.
            if (names.isEmpty())
                entries.insert(key);
            for (const QString& name : names) {
                QString value = saved.stringValue(HKEY_CLASSES_ROOT, key, name);
                // Every occurrence is replaced, so "/build/lib/libtarvo.so, 30001" becomes "<lib>,
                // 30001".
                value.replace(library, QStringLiteral("<lib>"));
                // The folder is replaced only when it is the whole value, as for HELPDIR; a value
                // that merely contains it keeps the literal path.
                if (value == folder)
                    value = QStringLiteral("<dir>");
                // An empty name prints as "@", so the Version value under an Interface's TypeLib
                // key becomes "Interface\{...}\TypeLib|Version=1.0".
                entries.insert(QStringLiteral("%1|%2=%3").arg(key, name.isEmpty() ? QStringLiteral("@") : name, value));
            }
        }
        // As a std::set, order and duplicates do not matter, but the comparison with a table is
        // exact: one extra or missing entry fails.
        return entries;
    }

    // The file the library was loaded from, as registration names it.
    static QString registeredLibrary()
    {
        // The file is found from the address of an exported entry point, so it names the file
        // actually loaded, not one given by path.
        return sysapi::libraryFileOf(reinterpret_cast<const void*>(&DllRegisterServer));
    }

    // Returns the union of two tables; a is taken by value, so neither argument is changed.
    static std::set<QString> joined(std::set<QString> a, const std::set<QString>& b)
    {
        a.insert(b.begin(), b.end());
        return a;
    }

};

} // namespace

TEST_F(TarvoRegistrationTest, RegisterUnregisterRegisterLeavesExactlyTheTable)
{
    // If the loaded library were a different file from the build's, the <lib> substitution would
    // not match and every table comparison would fail.
    ASSERT_EQ(QFileInfo(registeredLibrary()).canonicalFilePath(),
              QFileInfo(QStringLiteral(TARVO_LIBRARY_FILE)).canonicalFilePath());
    ASSERT_EQ(DllRegisterServer(), 0);
    EXPECT_EQ(savedEntries(), kRegisteredTarvo);
    // A second registration must neither duplicate nor add entries; the set must equal the table
    // exactly as before.
    ASSERT_EQ(DllRegisterServer(), 0) << "registering twice";
    EXPECT_EQ(savedEntries(), kRegisteredTarvo);

    ASSERT_EQ(DllUnregisterServer(), 0);
    // Unregistering leaves no key at all, not even empty class or type-library keys.
    EXPECT_EQ(savedEntries(), std::set<QString>{});
    // Unregistering when nothing is registered must still return 0 and change nothing.
    ASSERT_EQ(DllUnregisterServer(), 0) << "unregistering twice";
    EXPECT_EQ(savedEntries(), std::set<QString>{});

    // Registering after a full removal must rebuild the complete table.
    ASSERT_EQ(DllRegisterServer(), 0);
    EXPECT_EQ(savedEntries(), kRegisteredTarvo);
}

TEST_F(TarvoRegistrationTest, EntriesOfOtherSoftwareStay)
{
    // An empty name writes the key's default value, printed "@" in the table.
    hive->setStringValue(HKEY_CLASSES_ROOT, kForeignValueKey, {}, QStringLiteral("kept"));
    hive->setStringValue(HKEY_CLASSES_ROOT, QStringLiteral(R"(CLSID\{11111111-2222-3333-4444-555555555555}\InprocServer32)"),
                         {}, QStringLiteral("/usr/lib/other.so"));
    // Registration works on the file as other software left it.
    ASSERT_TRUE(hive->save());

    ASSERT_EQ(DllRegisterServer(), 0);
    // The foreign entries are untouched, so the saved hive is exactly the union of both tables.
    EXPECT_EQ(savedEntries(), joined(kRegisteredTarvo, kForeign));

    // The class key of XShpLabel stays, with the foreign subkey, and loses
    // only what registering wrote.
    ASSERT_EQ(DllUnregisterServer(), 0);
    // XShpLabel's class key loses its own default value "Tarvo.XShpLabel" but survives because of
    // the foreign subkey, so it now shows as a bare key. The glowing label's class key, which has
    // no foreign subkey, is gone entirely.
    EXPECT_EQ(savedEntries(),
              joined(kForeign, {QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000})")}));
}

TEST(TarvoToolboxBitmaps, EachResourceIsASixteenByFifteenPicture)
{
    const QString library = QStringLiteral(TARVO_LIBRARY_FILE);
    // These are the two resource numbers that the table's ToolboxBitmap32 values name.
    for (int resource : {30000, 30001}) {
        const QImage bitmap = sysapi::loadLibraryBitmap(library, resource);
        ASSERT_FALSE(bitmap.isNull()) << resource;
        EXPECT_EQ(bitmap.size(), QSize(16, 15)) << resource;
    }
    // Two pictures, not one under two numbers.
    EXPECT_NE(sysapi::loadLibraryBitmap(library, 30000), sysapi::loadLibraryBitmap(library, 30001));
    // loadToolboxBitmap takes the "path, number" text as stored in the registry, and must give the
    // same picture as loading resource 30001 directly.
    EXPECT_EQ(sysapi::loadToolboxBitmap(library + QStringLiteral(", 30001")), sysapi::loadLibraryBitmap(library, 30001));
}

TEST(TarvoToolboxBitmaps, MissingResourcesAndLibrariesGiveNoPicture)
{
    const QString library = QStringLiteral(TARVO_LIBRARY_FILE);
    // 30002 is not a resource of the library, so the result is a null image rather than an error.
    EXPECT_TRUE(sysapi::loadLibraryBitmap(library, 30002).isNull());
    EXPECT_TRUE(sysapi::loadLibraryBitmap(QStringLiteral("/nonexistent/libtarvo.so.1"), 30000).isNull());
    // Text without a ", number" part, or with a non-numeric number as on the next line, also gives
    // a null image.
    EXPECT_TRUE(sysapi::loadToolboxBitmap(library).isNull());
    EXPECT_TRUE(sysapi::loadToolboxBitmap(library + QStringLiteral(", thirty")).isNull());
}
