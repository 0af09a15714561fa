// vexlo-regsvr as the installation runs it: a real process, a hive file of
// the test's own.
#include "system/RegistryHive.h"

#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using sysapi::HKEY_CLASSES_ROOT;
using sysapi::HKEY_LOCAL_MACHINE;
using sysapi::RegistryHive;

namespace {

// The key a registration of TARVO_LIBRARY_FILE writes under HKEY_CLASSES_ROOT; its default value
// must hold the library's path, and unregistering must take it away again.
const QString kShapedLabelServer = QStringLiteral(R"(CLSID\{58AE1F7C-29A3-11D4-B0AB-006208C10000}\InprocServer32)");
// The key under HKEY_LOCAL_MACHINE whose PATH value a /sysinfo: run sets and a matching /u
// /sysinfo: run removes.
const QString kSystemInformationKey = QStringLiteral(R"(SOFTWARE\Microsoft\Shared Tools\MSINFO)");

// What one run of the tool leaves behind: its exit status and both output streams, decoded with
// the local 8-bit codec.
struct ToolRun {
    int exitCode;
    QString output;
    QString errors;
};

// Runs the tool built at VEXLO_REGSVR and waits up to 30 seconds; a timeout is only a failed
// expectation, so the test goes on with whatever exit code and output the process holds by then.
ToolRun regsvr(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VEXLO_REGSVR), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Each test gets a fresh temporary directory, and the hive file in it does not exist until the
// tool or writeHive creates it.
class RegsvrTest : public ::testing::Test {
protected:
    // Points the tool at this test's hive; the path follows the colon with no space between.
    QString hiveOption() const { return QStringLiteral("/hive:") + hivePath; }
    // Opens the hive file anew on every call, so it reads what the tool's separate process wrote;
    // the empty default name asks for the key's default value.
    QString saved(sysapi::HKEY root, const QString& key, const QString& name = {}) const
    {
        return RegistryHive(hivePath).stringValue(root, key, name);
    }

    // Replaces the hive with exactly these bytes; a failed ASSERT here returns only from this
    // helper, not from the calling test.
    void writeHive(const QByteArray& bytes) const
    {
        QFile file(hivePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // A marker text stands in for a file that cannot be opened, so comparing with the bytes a test
    // wrote fails rather than matching an empty array.
    QByteArray hiveBytes() const
    {
        QFile file(hivePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Declared before hivePath, which is built from it: members are initialised in declaration
    // order.
    QTemporaryDir directory;
    QString hivePath = directory.filePath(QStringLiteral("registry.reg"));
};

// A hive with the user's own keys, as a test starts from.
const QByteArray kOwnKeys = "Windows Registry Editor Version 5.00\r\n"
                            "\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Mine]\r\n"
                            "\"Kept\"=\"yes\"\r\n"
                            "\"Blob\"=hex:01,02,\\\r\n"
                            "  03,04\r\n";

} // namespace

// A register run must mention DllRegisterServer and store the library's path; a silent unregister
// run must print nothing and leave no key at all in the hive.
TEST_F(RegsvrTest, RegistersAndUnregistersALibrary)
{
    const ToolRun registered = regsvr({hiveOption(), QStringLiteral(TARVO_LIBRARY_FILE)});
    ASSERT_EQ(registered.exitCode, 0) << registered.errors.toStdString();
    EXPECT_TRUE(registered.output.contains(QStringLiteral("DllRegisterServer")));
    EXPECT_EQ(saved(HKEY_CLASSES_ROOT, kShapedLabelServer), QStringLiteral(TARVO_LIBRARY_FILE));

    const ToolRun unregistered = regsvr({QStringLiteral("/u"), QStringLiteral("/s"), hiveOption(), QStringLiteral(TARVO_LIBRARY_FILE)});
    ASSERT_EQ(unregistered.exitCode, 0) << unregistered.errors.toStdString();
    EXPECT_TRUE(unregistered.output.isEmpty()) << "silent";
    EXPECT_TRUE(saved(HKEY_CLASSES_ROOT, kShapedLabelServer).isNull());
    EXPECT_TRUE(RegistryHive(hivePath).keyPaths().isEmpty());
}

TEST_F(RegsvrTest, FailuresAreNumberedErrorsWithTheirOwnExitStatus)
{
    // Each case pairs a command line with the exit status and the numbered error prefix the tool
    // must print on standard error.
    struct Case {
        const char* what;
        QStringList arguments;
        int exitCode;
        const char* error;
    };
    // Used for the no-entry-point case: a real library file of the platform.
    const QString platformLibrary = QStringLiteral(PLATFORM_LIBRARY_FILE);
    const std::vector<Case> cases{
        {"no library", {}, 1, "error 5:"},
        {"two libraries", {QStringLiteral(TARVO_LIBRARY_FILE), QStringLiteral(TARVO_LIBRARY_FILE)}, 1, "error 5:"},
        {"missing file", {QStringLiteral("/nonexistent/libnothing.so.1")}, 3, "error 53:"},
        {"not a library", {hivePath + QStringLiteral(".txt")}, 3, "error 48:"},
        {"no entry point", {platformLibrary}, 4, "error 453:"},
        {"hive cannot be written", {QStringLiteral("/hive:/proc/registry.reg"), QStringLiteral(TARVO_LIBRARY_FILE)}, 5,
         "error -2147220991:"},
    };
    // The not-a-library case needs an existing plain-text file, written next to the hive path
    // before any case runs.
    QFile notALibrary(hivePath + QStringLiteral(".txt"));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("text");
    notALibrary.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList arguments = c.arguments;
        // Cases naming no hive get this test's hive in front, so none of them writes outside the
        // temporary directory; the unwritable-hive case keeps its /proc path.
        if (!arguments.join(u' ').contains(QStringLiteral("/hive:")))
            arguments.prepend(hiveOption());
        const ToolRun run = regsvr(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("vexlo-regsvr: ") + QLatin1String(c.error)))
            << run.errors.toStdString();
    }
}

TEST_F(RegsvrTest, NamesTheSystemInformationProgramAndRemovesOnlyItsOwn)
{
    // Registering with /sysinfo: stores the named program as the PATH value.
    ASSERT_EQ(regsvr({hiveOption(), QStringLiteral("/sysinfo:/usr/bin/hardinfo")}).exitCode, 0);
    EXPECT_EQ(saved(HKEY_LOCAL_MACHINE, kSystemInformationKey, QStringLiteral("PATH")), QStringLiteral("/usr/bin/hardinfo"));

    // A removal naming another program leaves the value alone.
    ASSERT_EQ(regsvr({QStringLiteral("/u"), hiveOption(), QStringLiteral("/sysinfo:/usr/bin/other")}).exitCode, 0);
    EXPECT_EQ(saved(HKEY_LOCAL_MACHINE, kSystemInformationKey, QStringLiteral("PATH")), QStringLiteral("/usr/bin/hardinfo"));

    // Only a removal naming the stored program clears the value, and with it the last key the test
    // made, so the hive ends empty.
    ASSERT_EQ(regsvr({QStringLiteral("/u"), hiveOption(), QStringLiteral("/sysinfo:/usr/bin/hardinfo")}).exitCode, 0);
    EXPECT_TRUE(RegistryHive(hivePath).keyPaths().isEmpty());
}

// A hive that does not read as one is never written: the user's keys in it
// would be lost. Registration and /sysinfo fail, naming the line.
TEST_F(RegsvrTest, ADamagedHiveFailsAndStaysByteForByte)
{
    // Each damage is a tail appended to valid keys, so the tool reads good lines before it reaches
    // the bad one.
    struct Damage {
        const char* what;
        QByteArray tail;
    };
    const std::vector<Damage> damages{
        {"unterminated string", "\"Name\"=\"no end\r\n"},
        {"key line without ]", "[HKEY_CURRENT_USER\\Software\\Other\r\n\"a\"=\"b\"\r\n"},
        {"unknown value type", "\"Odd\"=qword:0000000000000001\r\n"},
        {"unknown root", "[HKEY_ELSEWHERE\\Software]\r\n"},
        {"truncated hex list", "\"Cut\"=hex:01,02,\\\r\n"},
        {"trailing junk after a value", "\"Tail\"=\"x\" junk\r\n"},
        {"a line of junk", "this is not a registry line\r\n"},
        {"not UTF-8", "\"Bad\"=\"\xff\xfe\xfd\"\r\n"},
    };
    // Register, unregister and /sysinfo all have to write the hive, and each must refuse on every
    // damage.
    const std::vector<QStringList> runs{
        {QStringLiteral(TARVO_LIBRARY_FILE)},
        {QStringLiteral("/u"), QStringLiteral(TARVO_LIBRARY_FILE)},
        {QStringLiteral("/sysinfo:/usr/bin/hardinfo")},
    };
    for (const Damage& damage : damages) {
        for (const QStringList& arguments : runs) {
            SCOPED_TRACE(std::string(damage.what) + ": " + arguments.join(u' ').toStdString());
            // The hive starts as the user's keys followed by the damaged tail, and these same
            // bytes are what must remain.
            const QByteArray before = kOwnKeys + damage.tail;
            writeHive(before);
            const ToolRun run = regsvr(QStringList{hiveOption()} + arguments);
            EXPECT_NE(run.exitCode, 0);
            EXPECT_TRUE(run.errors.contains(QStringLiteral("vexlo-regsvr: error "))) << run.errors.toStdString();
            // The error must name the hive's path so the damaged file can be found.
            EXPECT_TRUE(run.errors.contains(hivePath)) << run.errors.toStdString();
            // Byte-for-byte equality shows the file was not rewritten at all, not even with the
            // same keys.
            EXPECT_EQ(hiveBytes(), before);
        }
    }
}

// The platform's registry editor exports UTF-16 with a byte-order mark.
TEST_F(RegsvrTest, AUtf16ExportIsReadAndItsKeysKept)
{
    // Little-endian UTF-16 with a byte-order mark, as the editor's export writes it.
    QStringEncoder toUtf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray exported = toUtf16.encode(QString::fromUtf8(kOwnKeys));
    // Confirms the mark is really there, so the run below reads UTF-16 and not UTF-8.
    ASSERT_TRUE(exported.startsWith("\xff\xfe"));
    writeHive(exported);

    const ToolRun run = regsvr({hiveOption(), QStringLiteral(TARVO_LIBRARY_FILE)});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The user's key survives the rewrite, and the registration is added beside it.
    EXPECT_EQ(saved(sysapi::HKEY_CURRENT_USER, QStringLiteral("Software\\Mine"), QStringLiteral("Kept")),
              QStringLiteral("yes"));
    EXPECT_EQ(saved(HKEY_CLASSES_ROOT, kShapedLabelServer), QStringLiteral(TARVO_LIBRARY_FILE));
}

// Registrations started together each reload the hive under its lock: none
// loses what another wrote.
TEST_F(RegsvrTest, RegistrationsAtOnceKeepEachOthersKeys)
{
    // Three writers that each touch different keys: two libraries and the system information
    // program.
    const QStringList sources{QStringLiteral(TARVO_LIBRARY_FILE), QStringLiteral(QUORREL_LIBRARY_FILE),
                              QStringLiteral("/sysinfo:/usr/bin/hardinfo")};
    // Four rounds, each starting again from the user's keys alone.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        writeHive(kOwnKeys);
        std::vector<std::unique_ptr<QProcess>> processes;
        // Two copies of each source, six processes in all, every one started before any is waited
        // on so that they run at the same time.
        for (int copy = 0; copy < 2; ++copy) {
            for (const QString& source : sources) {
                processes.push_back(std::make_unique<QProcess>());
                processes.back()->start(QStringLiteral(VEXLO_REGSVR), {QStringLiteral("/s"), hiveOption(), source});
            }
        }
        // Every process must finish within 60 seconds and succeed before the hive is checked.
        for (const auto& process : processes) {
            ASSERT_TRUE(process->waitForFinished(60000));
            EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        }
        // The user's key and each writer's key must all be present: a missing one means a writer
        // saved over the hive from a copy read before another's write.
        EXPECT_EQ(saved(sysapi::HKEY_CURRENT_USER, QStringLiteral("Software\\Mine"), QStringLiteral("Kept")),
                  QStringLiteral("yes"));
        EXPECT_EQ(saved(HKEY_CLASSES_ROOT, kShapedLabelServer), QStringLiteral(TARVO_LIBRARY_FILE));
        // Only checks that the QUORREL library's registration left a non-empty default value under
        // this key.
        EXPECT_EQ(saved(HKEY_CLASSES_ROOT, QStringLiteral("Quorrel.GMisc\\CLSID")).isEmpty(), false);
        EXPECT_EQ(saved(HKEY_LOCAL_MACHINE, kSystemInformationKey, QStringLiteral("PATH")),
                  QStringLiteral("/usr/bin/hardinfo"));
    }
}
