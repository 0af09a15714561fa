// The safe text-file writer: links, modes and owners, long names, and what a
// failed or interrupted save leaves behind.
#include "system/TextFileWriter.h"

#include "core/AutomationError.h"
#include "support/PlainTestName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using sysapi::TextFileWriter;

namespace {

// Each test gets its own temporary folder; the helpers write and read files there without going
// through the writer.
class TextFileWriterTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }
    QString path(const char* name) const { return path(QString::fromLatin1(name)); }
    QStringList entries() const
    {
        // Hidden and system entries are listed too, so any file a save leaves behind shows up,
        // whatever its name.
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name);
    }
    static void write(const QString& file, const QByteArray& content)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    static QByteArray contentOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // lstat reports on a link itself rather than its target, so tests can check that a link stays
    // a link.
    static struct stat statusOf(const QString& file)
    {
        struct stat status {};
        EXPECT_EQ(::lstat(QFile::encodeName(file).constData(), &status), 0) << file.toStdString();
        return status;
    }
    // A save writes one line and commits; the tests expect each line to end in "\r\n".
    static void save(const QString& file, const QString& line)
    {
        TextFileWriter writer(file);
        writer.writeLine(line);
        writer.commit();
    }

    QTemporaryDir folder;
};

TEST_F(TextFileWriterTest, WritingThroughALinkWritesItsTarget)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("real")));
    write(path("real/target.txt"), "old\r\n");
    // A relative link to a relative link: each is read from its own folder.
    ASSERT_EQ(::symlink("real/target.txt", QFile::encodeName(path("first")).constData()), 0);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("links")));
    ASSERT_EQ(::symlink("../first", QFile::encodeName(path("links/second")).constData()), 0);

    save(path("links/second"), QStringLiteral("new"));

    EXPECT_EQ(contentOf(path("real/target.txt")), QByteArray("new\r\n"));
    EXPECT_TRUE(S_ISLNK(statusOf(path("first")).st_mode));
    EXPECT_TRUE(S_ISLNK(statusOf(path("links/second")).st_mode));
    // Only target.txt remains in its folder, so the save left nothing else next to the target.
    EXPECT_EQ(QDir(path("real")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.txt")});
}

TEST_F(TextFileWriterTest, ALinkToNowhereCreatesItsTarget)
{
    // The link points nowhere; saving creates made.txt in the link's folder, owner-only.
    ASSERT_EQ(::symlink("made.txt", QFile::encodeName(path("dangling")).constData()), 0);
    save(path("dangling"), QStringLiteral("x"));
    EXPECT_TRUE(S_ISLNK(statusOf(path("dangling")).st_mode));
    EXPECT_EQ(contentOf(path("made.txt")), QByteArray("x\r\n"));
    EXPECT_EQ(statusOf(path("made.txt")).st_mode & 0777, 0600u);
}

TEST_F(TextFileWriterTest, ALoopOfLinksIsAPathError)
{
    ASSERT_EQ(::symlink("b", QFile::encodeName(path("a")).constData()), 0);
    ASSERT_EQ(::symlink("a", QFile::encodeName(path("b")).constData()), 0);
    try {
        // A loop of links makes the constructor throw, and neither link is changed or added to.
        TextFileWriter writer(path("a"));
        ADD_FAILURE() << "followed a loop of links";
    } catch (const automation::AutomationError& error) {
        EXPECT_EQ(error.number(), automation::ErrorNumber::PathFileAccessError);
    }
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// Whoever could read the old file must not read the new one: the written
// file is owner-only and belongs to the user who saves, whatever it replaced.
TEST_F(TextFileWriterTest, AReplacedFileBecomesOwnerOnlyAndTheSaversOwn)
{
    // Each mode, down to read-only 0400, is replaced by 0600; as root, the file is first handed to
    // another user and group, so ownership must return to the saver.
    for (const mode_t mode : {mode_t(0640), mode_t(0666), mode_t(0644), mode_t(0400)}) {
        write(path("shared.txt"), "old\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(path("shared.txt")).constData(), mode), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(QFile::encodeName(path("shared.txt")).constData(), 4321, 4322), 0);
        }

        save(path("shared.txt"), QStringLiteral("new"));

        const struct stat status = statusOf(path("shared.txt"));
        EXPECT_EQ(contentOf(path("shared.txt")), QByteArray("new\r\n"));
        // Masking with 07777 also checks that no setuid, setgid or sticky bit is carried over.
        EXPECT_EQ(status.st_mode & 07777, 0600u) << std::oct << mode;
        EXPECT_EQ(status.st_uid, ::geteuid());
        EXPECT_EQ(status.st_gid, ::getegid());
    }
}

// A link in a folder that everyone may write, with the sticky bit (/tmp):
// followed only when it belongs to the saver or to the folder's owner, as
// the kernel's protected_symlinks has it. Another user's folder and file
// wait at the end of the link, open to everyone.
struct LinkCase {
    // label names the case; folderMode is given to the folder holding the link; the two flags say
    // whether the link, or that folder, belongs to another user; followed is whether the save must
    // reach the target.
    const char* label;
    mode_t folderMode;
    bool linkOfTheOtherUser;
    bool folderOfTheOtherUser;
    bool followed;
};

// Lets gtest print a case by its label.
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.label; }

class TextFileWriterLinkTest : public TextFileWriterTest, public ::testing::WithParamInterface<LinkCase> {};

constexpr uid_t kOtherUser = 65534;

TEST_P(TextFileWriterLinkTest, FollowsOnlyLinksTheKernelWouldFollow)
{
    const LinkCase& c = GetParam();
    // Only root can give files to another user, so those cases are skipped otherwise.
    if ((c.linkOfTheOtherUser || c.folderOfTheOtherUser) && ::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    const auto name = [this](const char* n) { return QFile::encodeName(path(n)); };
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("shared")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("theirs")));
    // The target folder and file are open to everyone, so only the rule on links, not permissions,
    // can stop the write.
    ASSERT_EQ(::chmod(name("shared").constData(), c.folderMode), 0);
    ASSERT_EQ(::chmod(name("theirs").constData(), 0777), 0);
    write(path("theirs/pw.txt"), "theirs\r\n");
    ASSERT_EQ(::chmod(name("theirs/pw.txt").constData(), 0666), 0);
    ASSERT_EQ(::symlink("../theirs/pw.txt", name("shared/pw.txt").constData()), 0);
    if (c.folderOfTheOtherUser) {
        ASSERT_EQ(::chown(name("shared").constData(), kOtherUser, kOtherUser), 0);
    }
    if (c.linkOfTheOtherUser) {
        // lchown changes the owner of the link itself, and the target folder and file are given to
        // the same user.
        ASSERT_EQ(::lchown(name("shared/pw.txt").constData(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(::chown(name("theirs").constData(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(::chown(name("theirs/pw.txt").constData(), kOtherUser, kOtherUser), 0);
    }

    // Yields 0 when the save succeeds, else the thrown error's number, whose description must name
    // the link as given.
    const int number = [&] {
        try {
            save(path("shared/pw.txt"), QStringLiteral("secret"));
        } catch (const automation::AutomationError& error) {
            EXPECT_TRUE(error.description().contains(path("shared/pw.txt"))) << error.description().toStdString();
            return error.number();
        }
        return 0;
    }();

    if (c.followed) {
        EXPECT_EQ(number, 0);
        EXPECT_EQ(contentOf(path("theirs/pw.txt")), QByteArray("secret\r\n"));
        // A followed save leaves the target owner-only as well.
        EXPECT_EQ(statusOf(path("theirs/pw.txt")).st_mode & 07777, 0600u);
    } else {
        EXPECT_EQ(number, automation::ErrorNumber::PermissionDenied);
        EXPECT_EQ(contentOf(path("theirs/pw.txt")), QByteArray("theirs\r\n"));
        // A refused save leaves no other file in the target's folder.
        EXPECT_EQ(QDir(path("theirs")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pw.txt")});
    }
    EXPECT_TRUE(S_ISLNK(statusOf(path("shared/pw.txt")).st_mode));
}

// Only one case is refused: another user's link in a sticky folder that everyone may write and
// that this user owns; the folder's owner, a folder without the sticky bit, or a folder others
// cannot write lets the link be followed.
INSTANTIATE_TEST_SUITE_P(
    Links, TextFileWriterLinkTest,
    ::testing::Values(LinkCase{"another user's link in a shared sticky folder", 01777, true, false, false},
                      LinkCase{"another user's link in a shared sticky folder they own", 01777, true, true, true},
                      LinkCase{"my own link in a shared sticky folder", 01777, false, false, true},
                      LinkCase{"another user's link in a shared folder without the sticky bit", 0777, true, false, true},
                      LinkCase{"another user's link in a sticky folder only its owner writes", 01755, true, false, true}));

TEST_F(TextFileWriterTest, ANewFileIsOwnerOnlyWhateverTheUmask)
{
    // Whatever the umask, even 0277 which would leave only 0400, the new file must be 0600.
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(0277)}) {
        // The umask is restored right after each save, before the checks.
        const mode_t previous = ::umask(mask);
        // Each mask gets its own file, named in octal: new-0.txt, new-22.txt, new-277.txt.
        const QString file = path(QStringLiteral("new-%1.txt").arg(mask, 0, 8));
        save(file, QStringLiteral("secret"));
        ::umask(previous);
        EXPECT_EQ(statusOf(file).st_mode & 0777, 0600u) << "umask " << std::oct << mask;
        EXPECT_EQ(statusOf(file).st_uid, ::geteuid());
    }
}

TEST_F(TextFileWriterTest, NamesUpToTheSystemsLimitWork)
{
    // Lengths up to 255 bytes must work both as new files and over existing ones, where the writer
    // still needs a temporary name of its own.
    for (const int length : {248, 250, 254, 255}) {
        const QString name(length, u'n');
        save(path(name), QStringLiteral("long"));
        EXPECT_EQ(contentOf(path(name)), QByteArray("long\r\n")) << length;
        // Over an existing file as well, where the temporary name matters.
        save(path(name), QStringLiteral("again"));
        EXPECT_EQ(contentOf(path(name)), QByteArray("again\r\n")) << length;
    }
    // 127 two-byte characters and one more byte: the temporary name must not
    // cut a character in two.
    const QString wide = QString(127, QChar(0x00e9)) + u'x';
    // Each é takes two bytes in UTF-8: 127 of them and the x make 255 bytes.
    ASSERT_EQ(QFile::encodeName(wide).size(), 255);
    save(path(wide), QStringLiteral("wide"));
    EXPECT_EQ(contentOf(path(wide)), QByteArray("wide\r\n"));
    // Four long names and the wide one, with no temporary file left over.
    EXPECT_EQ(entries().size(), 5);
}

// A target is built from the test folder; number is the error the constructor must throw for it.
struct BadTarget {
    const char* label;
    QString (*path)(const QString& folder);
    int number;
};

void PrintTo(const BadTarget& target, std::ostream* out) { *out << target.label; }

class TextFileWriterFailureTest : public TextFileWriterTest, public ::testing::WithParamInterface<BadTarget> {};

TEST_P(TextFileWriterFailureTest, FailsWithItsNumberNamingTheFileAndLeavesNothing)
{
    write(path("old.txt"), "old\r\n");
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    // The path is built only now, once the folder, old.txt and sub exist.
    const QString target = GetParam().path(folder.path());
    try {
        TextFileWriter writer(target);
        ADD_FAILURE() << "opened " << target.toStdString();
    } catch (const automation::AutomationError& error) {
        EXPECT_EQ(error.number(), GetParam().number);
        // The description quotes the target path.
        EXPECT_TRUE(error.description().contains(QStringLiteral("\"%1\"").arg(target))) << error.description().toStdString();
    }
    // A failed open must create nothing and touch neither old.txt nor sub.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("old.txt"), QStringLiteral("sub")}));
    EXPECT_EQ(contentOf(path("old.txt")), QByteArray("old\r\n"));
}

// Empty names, names over 255 bytes and trailing slashes are bad names; an existing folder is an
// access error; a missing folder, or a file used as a folder, is a missing path.
INSTANTIATE_TEST_SUITE_P(
    Targets, TextFileWriterFailureTest,
    ::testing::Values(
        BadTarget{"empty", [](const QString&) { return QString(); }, automation::ErrorNumber::BadFileNameOrNumber},
        BadTarget{"name of 256 bytes", [](const QString& f) { return f + u'/' + QString(256, u'n'); },
                  automation::ErrorNumber::BadFileNameOrNumber},
        BadTarget{"ends with a slash", [](const QString& f) { return f + QStringLiteral("/sub/"); },
                  automation::ErrorNumber::BadFileNameOrNumber},
        BadTarget{"a folder", [](const QString& f) { return f + QStringLiteral("/sub"); },
                  automation::ErrorNumber::PathFileAccessError},
        BadTarget{"missing folder", [](const QString& f) { return f + QStringLiteral("/none/x.txt"); },
                  automation::ErrorNumber::PathNotFound},
        BadTarget{"a file as folder", [](const QString& f) { return f + QStringLiteral("/old.txt/x.txt"); },
                  automation::ErrorNumber::PathNotFound}), testnames::PlainTestName());

TEST_F(TextFileWriterTest, AWriterDestroyedWithoutCommitLeavesTheOldFileAlone)
{
    write(path("old.txt"), "old\r\n");
    {
        // Writing without commit, then destroying the writer, must leave old.txt as it was and no
        // other entry.
        TextFileWriter writer(path("old.txt"));
        writer.writeLine(QStringLiteral("never"));
    }
    EXPECT_EQ(entries(), QStringList{QStringLiteral("old.txt")});
    EXPECT_EQ(contentOf(path("old.txt")), QByteArray("old\r\n"));
}

// A process killed in the middle of a save (a prompt was open) leaves the
// old file and nothing else.
TEST_F(TextFileWriterTest, AKilledSaveLeavesNoTemporaryFile)
{
    // The test runs only where the folder's file system can create unnamed files with O_TMPFILE.
    const int probe = ::open(QFile::encodeName(folder.path()).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0)
        GTEST_SKIP() << "the file system of " << folder.path().toStdString() << " has no unnamed files";
    ::close(probe);
    write(path("old.txt"), "old\r\n");
    const QString target = path("old.txt");
    // The pipe lets the child report that it has written a line, so it is killed in the middle of
    // a save.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        try {
            TextFileWriter writer(target);
            writer.writeLine(QStringLiteral("half"));
            // If the report cannot be sent, the child exits with 3, and the parent's read then
            // fails.
            if (::write(ready[1], "x", 1) != 1)
                ::_exit(3);
            ::pause();
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have ended by the signal, not by exiting.
    EXPECT_TRUE(WIFSIGNALED(status));
    // After the kill only old.txt remains, with its old content.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("old.txt")});
    EXPECT_EQ(contentOf(target), QByteArray("old\r\n"));
}

} // namespace
