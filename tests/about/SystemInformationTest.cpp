// System Information: reading its registry values and starting it.
#include "support/ScratchHiveTest.h"
#include "SystemInformation.h"

#include "ScriptedDialogs.h"
#include "system/RegistryHive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quorrel;
using sysapi::HKEY_LOCAL_MACHINE;
using sysapi::RegistryHive;

namespace {

// A hive of the test's own, current while the test runs.
class SystemInformationTest : public ScratchHiveTest {
protected:

    // Replaces the scratch hive's contents with registry text; a failed ASSERT ends only this
    // helper, so the calling test runs on with the failure recorded.
    void useHive(const QString& text) { ASSERT_TRUE(hive->parse(text)); }

    // Waits for a file that a started program writes.
    bool waitForFile(const QString& path)
    {
        // Polls up to 300 times at 10 ms, about three seconds, processing events between polls;
        // false means the started program never wrote the file in time.
        for (int i = 0; i < 300 && !QFile::exists(path); ++i)
            QTest::qWait(10);
        return QFile::exists(path);
    }

    // Writes a script that only its owner may read, write and run. As in useHive, a failed open
    // ends only this helper and leaves no program behind.
    static void writeProgram(const QString& path, const QString& script)
    {
        QFile program(path);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write(script.toUtf8());
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    ScriptedDialogs dialogs;
};

// The header line that registry export text starts with; each hive text below puts its keys after
// it.
const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00\n\n");

TEST_F(SystemInformationTest, GetKeyValueReadsTextAndNumbers)
{
    useHive(kHeader + QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n"
                                     "\"Text\"=\"/usr/bin/hardinfo -r\"\n"
                                     "\"Number\"=dword:00000a0b\n"
                                     "\"Blob\"=hex:41,42\n"
                                     "\"HexText\"=hex(1):2f,62,69,6e,00\n"));
    // before is the text the output string holds when GetKeyValue is called, so each case shows
    // whether a read overwrites, extends or keeps it.
    struct Case {
        const char* name;
        const char* key;
        const char* value;
        const char* before;
        bool found;
        const char* expected;
    };
    // Worked numbers: dword:00000a0b gives &h00000A0B, eight upper-case hex digits; with x already
    // held it gives &hx00000A0B, the earlier text kept after the &h. A binary value returns true
    // but leaves the text; a missing value or key returns false and empties it.
    const Case cases[] = {
        {"text, without its terminating 0", "SOFTWARE\\Test", "Text", "", true, "/usr/bin/hardinfo -r"},
        {"text in hex form", "SOFTWARE\\Test", "HexText", "", true, "/bin"},
        {"a 32-bit number, most significant byte first", "SOFTWARE\\Test", "Number", "", true, "&h00000A0B"},
        {"a 32-bit number after earlier text", "SOFTWARE\\Test", "Number", "x", true, "&hx00000A0B"},
        {"another type leaves the text", "SOFTWARE\\Test", "Blob", "kept", true, "kept"},
        {"a missing value", "SOFTWARE\\Test", "Nothing", "old", false, ""},
        {"a missing key", "SOFTWARE\\Missing", "Text", "old", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString value = QString::fromLatin1(c.before);
        EXPECT_EQ(GetKeyValue(HKEY_LOCAL_MACHINE, QString::fromLatin1(c.key), QString::fromLatin1(c.value), value),
                  c.found);
        EXPECT_EQ(value, QString::fromLatin1(c.expected));
    }
}

TEST_F(SystemInformationTest, GetKeyValueFailsForAValueLongerThanItsBuffer)
{
    // 1100 characters is taken as more than GetKeyValue's buffer holds; the read must fail and
    // leave the output empty, neither truncated nor unchanged.
    const QString longText(1100, QLatin1Char('a'));
    useHive(kHeader + QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\"Text\"=\"%1\"\n").arg(longText));
    QString value = QStringLiteral("old");
    EXPECT_FALSE(GetKeyValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Test"), QStringLiteral("Text"), value));
    EXPECT_TRUE(value.isEmpty());
}

TEST_F(SystemInformationTest, WithoutItsKeysTheUserIsToldItIsUnavailable)
{
    // The backslash is part of the file name on this platform, so this makes an empty file named
    // .tools\MSINFO32.EXE directly in the test folder; no folder .tools is made.
    const QString hidden = directory.filePath(QStringLiteral(".tools"));
    const QString hiddenProgram = hidden + QStringLiteral("\\MSINFO32.EXE");
    QFile file(hiddenProgram);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        const char* name;
        QString hive;
    };
    const Case cases[] = {
        {"no keys", kHeader},
        {"a tools folder whose program is missing",
         kHeader + QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\n"
                                  "\"MSINFO\"=\"%1\"\n")
                       .arg(directory.filePath(QStringLiteral("none")))},
        {"a hidden program",
         kHeader + QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\n"
                                  "\"MSINFO\"=\"%1\"\n")
                       .arg(hidden)},
        {"a PATH that names no program",
         kHeader + QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n"
                                  "\"PATH\"=\"%1\"\n")
                       .arg(directory.filePath(QStringLiteral("no-such-program")))},
    };
    // Each case swaps the hive and must add exactly one message box; the count is taken first
    // because recorded boxes accumulate across cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useHive(c.hive);
        const std::size_t before = dialogs.messageBoxes().size();
        StartSysInfo(nullptr);
        ASSERT_EQ(dialogs.messageBoxes().size(), before + 1);
        const ui::MessageBoxRequest& box = dialogs.messageBoxes().back();
        EXPECT_EQ(box.text, QStringLiteral("System Information Is Unavailable At This Time"));
        EXPECT_EQ(box.title, QStringLiteral("Quorrel"));
        EXPECT_EQ(box.icon, ui::MessageIcon::None);
        EXPECT_EQ(box.buttons, ui::MessageButtons::OK);
    }
}

TEST_F(SystemInformationTest, ThePathValueRunsAsACommandLine)
{
    // A program and an argument: the command line is split into words.
    const QString marker = directory.filePath(QStringLiteral("started"));
    // The script writes to the file named by its first argument, so the marker appears only if the
    // PATH value was split into program and argument.
    const QString program = directory.filePath(QStringLiteral("sysinfo-tool"));
    writeProgram(program, QStringLiteral("#!/bin/sh\necho ran > \"$1\"\n"));
    useHive(kHeader + QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n"
                                     "\"PATH\"=\"%1 %2\"\n")
                          .arg(program, marker));
    StartSysInfo(nullptr);
    EXPECT_TRUE(waitForFile(marker));
    EXPECT_TRUE(dialogs.messageBoxes().empty());
}

TEST_F(SystemInformationTest, AProgramWhosePathHoldsABlankRunsAsOneProgram)
{
    // The program writes its arguments into the marker.
    const QString marker = directory.filePath(QStringLiteral("started"));
    // Both the folder and the program name hold a blank, so splitting the command line at every
    // blank would name a program that does not exist.
    const QString folder = directory.filePath(QStringLiteral("system tools"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/sys info");
    writeProgram(program, QStringLiteral("#!/bin/sh\necho \"ran $*\" > '%1'\n").arg(marker));
    // A second copy under the folder's path followed by a backslash and MSINFO32.EXE, the file
    // name that the tools-folder case must run.
    writeProgram(folder + QStringLiteral("\\MSINFO32.EXE"),
                 QStringLiteral("#!/bin/sh\necho \"ran $*\" > '%1'\n").arg(marker));
    const QString msinfoKey = QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n");
    struct Case {
        const char* name;
        QString hive;
        const char* written;
    };
    // The script echoes ran and then its arguments, so ran alone means no argument reached it and
    // ran -r means exactly -r did.
    const Case cases[] = {
        {"an unquoted PATH of the program alone",
         kHeader + msinfoKey + QStringLiteral("\"PATH\"=\"%1\"\n").arg(program), "ran"},
        {"an unquoted PATH with an argument",
         kHeader + msinfoKey + QStringLiteral("\"PATH\"=\"%1 -r\"\n").arg(program), "ran -r"},
        {"a quoted PATH with an argument",
         kHeader + msinfoKey + QStringLiteral("\"PATH\"=\"\\\"%1\\\" -r\"\n").arg(program), "ran -r"},
        {"the tools folder's program",
         kHeader + QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\n"
                                  "\"MSINFO\"=\"%1\"\n")
                       .arg(folder),
         "ran"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first so that a marker left by the previous case cannot satisfy the wait.
        QFile::remove(marker);
        useHive(c.hive);
        StartSysInfo(nullptr);
        ASSERT_TRUE(waitForFile(marker));
        QFile written(marker);
        // The program may still be writing: wait for its whole line.
        for (int i = 0; i < 300 && written.size() == 0; ++i)
            QTest::qWait(10);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll().trimmed(), QByteArray(c.written));
        EXPECT_TRUE(dialogs.messageBoxes().empty());
    }
}

TEST_F(SystemInformationTest, TheToolsFolderProgramRunsWhenThereIsNoPath)
{
    const QString marker = directory.filePath(QStringLiteral("started"));
    const QString folder = directory.filePath(QStringLiteral("tools"));
    // The tools folder is never created: the program is the file named by the folder path, a
    // backslash and MSINFO32.EXE, which the MSINFO value leads to.
    writeProgram(folder + QStringLiteral("\\MSINFO32.EXE"), QStringLiteral("#!/bin/sh\necho ran > '%1'\n").arg(marker));
    useHive(kHeader + QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\n"
                                     "\"MSINFO\"=\"%1\"\n")
                          .arg(folder));
    StartSysInfo(nullptr);
    EXPECT_TRUE(waitForFile(marker));
    EXPECT_TRUE(dialogs.messageBoxes().empty());
}

} // namespace
