/*
 * Parses a small hive from text, makes it the current hive, and reads it back through the
 * Win32-style calls RegOpenKeyExA, RegQueryValueExA and RegCloseKey. The tests check
 * case-insensitive key and value names, sizes that count the terminating zero, error codes for
 * missing values, small buffers and closed handles, continued hex lists, and text held as hex(1)
 * or hex(2) bytes. Further tests save, reload and delete keys through a file, check that update
 * merges with what another hive wrote and leaves a damaged file untouched, and check that each
 * kind of broken text is refused. The last tests check how the built-in hive's path follows from a
 * marker file beside the platform library.
 */
#include "core/CodePage.h"
#include "system/RegistryHive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

using namespace sysapi;

namespace {

// A raw string keeps the backslashes as a .reg file has them: the "Quoted" value holds escaped
// quotes and a doubled backslash, and "Blob" continues its hex list on the next line.
const char* const kHiveText = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shared Tools\MSINFO]
"PATH"="/usr/bin/hardinfo"
"Quoted"="say \"hi\" C:\\dir"

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shared Tools Location]
"MSINFO"="/opt/msinfo"
"Count"=dword:0000000a
@="default text"

[HKEY_CLASSES_ROOT\CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\InprocServer32]
@="/usr/lib/libtarvo.so"
"Blob"=hex:01,02,\
  ff
)";

// A hive of the test's own, made current for the platform calls.
class RegistryHiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Parsing comes first, so the calls only ever see a complete hive once it is made current.
        ASSERT_TRUE(hive.parse(QString::fromUtf8(kHiveText)));
        RegistryHive::setCurrent(&hive);
    }
    // Clearing the current hive stops a later test from reaching this fixture's hive after it is
    // destroyed.
    void TearDown() override { RegistryHive::setCurrent(nullptr); }

    // Opens a key below HKEY_LOCAL_MACHINE. EXPECT rather than ASSERT is used because the helper
    // returns a value; on failure the key stays 0 and the message names the path.
    HKEY open(const char* path)
    {
        HKEY key = 0;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, 0x2003F, &key), ERROR_SUCCESS) << path;
        return key;
    }

    RegistryHive hive;
};

TEST_F(RegistryHiveTest, TextValueReportsItsTerminatingZero)
{
    const HKEY key = open("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
    std::array<std::uint8_t, 1024> buffer{};
    DWORD size = buffer.size();
    DWORD type = 0;
    // The name "path" finds the value written as "PATH": value names are matched without regard to
    // case.
    ASSERT_EQ(RegQueryValueExA(key, "path", nullptr, &type, buffer.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 18u); // 17 characters and the zero
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer.data())), QByteArray("/usr/bin/hardinfo"));

    size = buffer.size();
    ASSERT_EQ(RegQueryValueExA(key, "Quoted", nullptr, &type, buffer.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer.data())), QByteArray("say \"hi\" C:\\dir"));
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The first close frees the handle, so a second close of the same handle is refused.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryHiveTest, NumberAndDefaultValues)
{
    // The key is written in mixed case in the file and found here in lower case.
    const HKEY key = open("software\\microsoft\\shared tools location");
    std::uint8_t data[4] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(key, "Count", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    // dword:0000000a is 10, and it comes back with its low byte first.
    EXPECT_EQ(data[0], 10);

    std::array<std::uint8_t, 64> text{};
    size = text.size();
    // A null value name reads the key's default value, written as @ in the file.
    ASSERT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, text.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(text.data())), QByteArray("default text"));
    RegCloseKey(key);
}

TEST_F(RegistryHiveTest, MissingKeysValuesAndSmallBuffers)
{
    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nowhere", 0, 0x2003F, &key), ERROR_FILE_NOT_FOUND);
    // An intermediate key exists because keys below it do.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft", 0, 0x2003F, &key), ERROR_SUCCESS);
    RegCloseKey(key);

    key = open("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
    DWORD size = 4;
    std::uint8_t small[4];
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, small, &size), ERROR_FILE_NOT_FOUND);
    // "PATH" needs 18 bytes and the buffer has 4: the call reports ERROR_MORE_DATA and sets size
    // to the 18 it needs.
    EXPECT_EQ(RegQueryValueExA(key, "PATH", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 18u);
    size = 0;
    // With no buffer the call only reports the size and succeeds, whatever size held before.
    EXPECT_EQ(RegQueryValueExA(key, "PATH", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 18u);
    RegCloseKey(key);
    // Once the key is closed, its handle is rejected even for a size query.
    EXPECT_EQ(RegQueryValueExA(key, "PATH", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryHiveTest, ContinuedHexListsAndClassesRoot)
{
    HKEY key = 0;
    // The GUID is in lower case here and in upper case in the file; the key is found below
    // HKEY_CLASSES_ROOT.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{58ae1f7c-29a3-11d4-b0ab-006208c10000}\\InprocServer32", 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    std::uint8_t data[8] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    // 01,02 on the first line and ff after the backslash continuation make three bytes, the last
    // being 0xFF.
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(data[2], 0xFF);
    RegCloseKey(key);
}

TEST(RegistryHiveHexText, TextValuesInHexFormReadAsTheirText)
{
    struct Case {
        const char* name;
        const char* data;
        DWORD type;
        const char* text;
    };
    // hex(1) gives REG_SZ and hex(2) gives REG_EXPAND_SZ. The bytes may be code-page bytes or
    // UTF-16 units, with or without their zero, and the text ends at the first zero: 61,62,00,00
    // reads as "ab", and so does 61,62,00,00,63,00,00,00.
    const Case cases[] = {
        {"code-page bytes with their zero", "hex(1):2f,62,69,6e,00", REG_SZ, "/bin"},
        {"code-page bytes without a zero", "hex(1):2f,62,69,6e", REG_SZ, "/bin"},
        {"UTF-16 units with their zero unit", "hex(1):2f,00,62,00,69,00,6e,00,00,00", REG_SZ, "/bin"},
        {"an expandable text in UTF-16, as registry editors write it",
         "hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00", REG_EXPAND_SZ, "%HOME%"},
        {"an expandable text in code-page bytes", "hex(2):25,48,4f,4d,45,25,00", REG_EXPAND_SZ, "%HOME%"},
        {"a character of the code page", "hex(1):e9,00", REG_SZ, "\xC3\xA9"},
        {"code-page bytes with two zeros", "hex(1):61,62,00,00", REG_SZ, "ab"},
        {"code-page bytes with a zero unit inside", "hex(2):61,62,00,00,63,00,00,00", REG_EXPAND_SZ, "ab"},
        {"no bytes", "hex(1):", REG_SZ, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegistryHive hive;
        const QString text = QStringLiteral("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n"
                                            "\"x\"=%1\n")
                                 .arg(QLatin1String(c.data));
        ASSERT_TRUE(hive.parse(text));
        const QString expected = QString::fromUtf8(c.text);
        // The hive is read directly here, before it is made current for the platform calls below.
        EXPECT_EQ(hive.stringValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Test"), QStringLiteral("x")), expected);

        // The hive is made current only around the calls and cleared at once, since each loop
        // round destroys its hive.
        RegistryHive::setCurrent(&hive);
        HKEY key = 0;
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", 0, KEY_READ, &key), ERROR_SUCCESS);
        std::array<std::uint8_t, 64> buffer{};
        DWORD size = buffer.size();
        DWORD type = 0;
        EXPECT_EQ(RegQueryValueExA(key, "x", nullptr, &type, buffer.data(), &size), ERROR_SUCCESS);
        RegCloseKey(key);
        RegistryHive::setCurrent(nullptr);
        EXPECT_EQ(type, c.type);
        // The code-page text and its terminating zero, as for any text value.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer.data()), size), toAnsi(expected) + QByteArray(1, '\0'));

        // Written back in the form it was read in.
        RegistryHive reloaded;
        // Writing and parsing again must give the same text for every form of input.
        ASSERT_TRUE(reloaded.parse(hive.toText()));
        EXPECT_EQ(reloaded.stringValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Test"), QStringLiteral("x")),
                  expected);
    }
}

TEST(RegistryHiveFile, WritesReloadAndRejectsBrokenText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hive.reg"));
    {
        // A hive given a path starts from that file; the values below exist only in memory until
        // save() writes them.
        RegistryHive hive(path);
        hive.setStringValue(HKEY_CLASSES_ROOT, QStringLiteral("Tarvo.XShpLabel\\CLSID"), {},
                            QStringLiteral("{58AE1F7C-29A3-11D4-B0AB-006208C10000}"));
        // 0x8000000F has its top bit set, so the whole 32-bit value must survive writing and
        // reading back.
        hive.setDwordValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vexlo"), QStringLiteral("N"), 0x8000000F);
        ASSERT_TRUE(hive.save());
    }
    RegistryHive reloaded(path);
    // Read back from the file, in lower case.
    EXPECT_EQ(reloaded.stringValue(HKEY_CLASSES_ROOT, QStringLiteral("tarvo.xshplabel\\clsid"), {}),
              QStringLiteral("{58AE1F7C-29A3-11D4-B0AB-006208C10000}"));
    EXPECT_TRUE(reloaded.deleteKeyTree(HKEY_CLASSES_ROOT, QStringLiteral("Tarvo.XShpLabel")));
    // Deleting the tree also removes the CLSID subkey, and a value of a missing key reads as a
    // null string.
    EXPECT_TRUE(reloaded.stringValue(HKEY_CLASSES_ROOT, QStringLiteral("Tarvo.XShpLabel\\CLSID"), {}).isNull());

    RegistryHive broken;
    // An unknown root, a value before any key line, and a dword of nine hex digits are each
    // refused.
    EXPECT_FALSE(broken.parse(QStringLiteral("[HKEY_NOWHERE\\x]\n")));
    EXPECT_FALSE(broken.parse(QStringLiteral("\"orphan\"=\"value\"\n")));
    EXPECT_FALSE(broken.parse(QStringLiteral("[HKLM\\x]\n\"n\"=dword:123456789\n")));
}

// Every change of a shared hive reloads the file first: what another
// program wrote meanwhile survives; a file that does not parse is left
// alone, as is the hive in memory, and the error names its line.
TEST(RegistryHiveFile, UpdateReloadsAndNeverWritesADamagedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hive.reg"));
    // Loaded while the file does not yet exist, so this hive holds nothing of what "other" writes
    // next.
    RegistryHive early(path); // loaded before anyone wrote
    {
        RegistryHive other(path);
        // update() writes the change to the file, so "other" needs no save().
        ASSERT_TRUE(other.update([](RegistryHive& hive) {
            hive.setStringValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Other"), {}, QStringLiteral("theirs"));
        }));
    }
    // Because update() reloads the file before the change, "early" keeps the key that "other"
    // wrote.
    ASSERT_TRUE(early.update([](RegistryHive& hive) {
        hive.setStringValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Mine"), {}, QStringLiteral("mine"));
    }));
    const RegistryHive both(path);
    EXPECT_EQ(both.stringValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Other"), {}), QStringLiteral("theirs"));
    EXPECT_EQ(both.stringValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Mine"), {}), QStringLiteral("mine"));
    EXPECT_TRUE(early.lastError().isEmpty());

    const QByteArray damaged = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"1\"\n\"y\"=\"open\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    bool changed = false;
    // The file no longer parses, so update() fails before running the change.
    EXPECT_FALSE(early.update([&changed](RegistryHive&) { changed = true; }));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(early.lastError().contains(QStringLiteral("line 5"))) << early.lastError().toStdString();
    EXPECT_TRUE(early.lastError().contains(path)) << early.lastError().toStdString();
    // The hive in memory keeps what it held before the failed update.
    EXPECT_EQ(early.stringValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Other"), {}), QStringLiteral("theirs"));
    EXPECT_EQ(early.stringValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Mine"), {}), QStringLiteral("mine"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is left byte for byte as the damaged text.
    EXPECT_EQ(file.readAll(), damaged);
}

TEST(RegistryHiveFile, EachKindOfDamageIsRefused)
{
    const QString start = QStringLiteral("Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n");
    // Each tail follows a valid start holding key A, and the whole text must still be refused with
    // no keys kept: one bad line rejects the whole file.
    const std::array<const char*, 9> tails{
        "\"x\"=\"open\n",                  // unterminated string
        "[HKEY_CURRENT_USER\\B\n",          // key line without "]"
        "\"x\"=qword:01\n",                 // unknown value type
        "\"x\"=hex(zz):01\n",               // unknown hex type
        "[HKEY_NOWHERE\\B]\n",              // unknown root
        "\"x\"=hex:01,02,\\\n",           // hex list cut at the end
        "\"x\"=hex:01,0g\n",                // not a byte
        "\"x\"=\"1\" junk\n",             // trailing junk
        "junk\n",                            // a line that is nothing
    };
    for (const char* tail : tails) {
        RegistryHive hive;
        EXPECT_FALSE(hive.parse(start + QString::fromLatin1(tail))) << tail;
        EXPECT_TRUE(hive.keyPaths().isEmpty()) << tail;
        EXPECT_FALSE(hive.lastError().isEmpty()) << tail;
    }
}

} // namespace

// Which hive a platform library uses follows from the file beside it: the
// build tree marks its library's folder with the hive it names; an installed
// library has no such file and uses the machine hive.
TEST(RegistryHiveBuiltIn, TheFileBesideTheLibraryNamesTheHive)
{
    // A library path with no marker beside it gives the machine hive, which the cases below also
    // use as their expected default.
    const QString installed = RegistryHive::builtInPathBeside(QStringLiteral("/nonexistent/libvexlo_platform.so.1"));
    EXPECT_TRUE(installed.endsWith(QStringLiteral("/lib/vexlo/registry.reg"))) << installed.toStdString();

    struct Case {
        const char* marker; // nullptr: no file beside the library
        const char* hiveInFolder; // expected, relative to the library's folder; nullptr: the machine hive
    };
    // An empty or blank marker falls back to the machine hive; otherwise only the first line
    // counts, read relative to the library's folder.
    const std::array<Case, 5> cases{{
        {nullptr, nullptr},
        {"", nullptr},
        {"  \n", nullptr},
        {"hives/build.reg\nignored second line\n", "hives/build.reg"},
        {"../registry.reg", "../registry.reg"},
    }};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lib")));
        const QDir folder(dir.filePath(QStringLiteral("lib")));
        if (c.marker) {
            QFile marker(folder.filePath(QLatin1String(RegistryHive::kBuildTreeMarker)));
            ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
            marker.write(c.marker);
        }
        const QString library = folder.filePath(QStringLiteral("libvexlo_platform.so.1"));
        // cleanPath resolves "../registry.reg" to the folder above "lib", the form in which the
        // path is compared.
        const QString expected =
            c.hiveInFolder ? QDir::cleanPath(folder.filePath(QLatin1String(c.hiveInFolder))) : installed;
        EXPECT_EQ(RegistryHive::builtInPathBeside(library), expected) << (c.marker ? c.marker : "(no file)");
    }

    QTemporaryDir dir;
    QFile marker(dir.filePath(QLatin1String(RegistryHive::kBuildTreeMarker)));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    // An absolute path in the marker is returned as written, not joined to the folder.
    marker.write("/srv/hives/absolute.reg\n");
    marker.close();
    EXPECT_EQ(RegistryHive::builtInPathBeside(dir.filePath(QStringLiteral("libvexlo_platform.so.1"))),
              QStringLiteral("/srv/hives/absolute.reg"));
}

// The build tree's library finds the build tree's hive, while its file names
// neither the hive nor any folder of the build or the sources: the same
// library, installed, can only use the machine hive.
TEST(RegistryHiveBuiltIn, TheBuildTreeUsesItsHiveAndTheLibraryNamesNoBuildFolder)
{
    // VEXLO_REGISTRY_HIVE and the other VEXLO_ macros are paths defined for the build; the built
    // library must find the build tree's hive.
    EXPECT_EQ(RegistryHive::builtInPath(), QStringLiteral(VEXLO_REGISTRY_HIVE));

    QFile library(QStringLiteral(VEXLO_PLATFORM_LIBRARY_FILE));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly)) << VEXLO_PLATFORM_LIBRARY_FILE;
    const QByteArray bytes = library.readAll();
    // The built library's raw bytes are searched, so no build, source or hive path may be stored
    // in the file at all.
    for (const char* folder : {VEXLO_BUILD_FOLDER, VEXLO_SOURCE_FOLDER, VEXLO_REGISTRY_HIVE})
        EXPECT_FALSE(bytes.contains(folder)) << "the library names " << folder;
}
