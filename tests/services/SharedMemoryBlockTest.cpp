/*
 * Exercises the shared-memory block that carries a text between processes: OpenBlock names the
 * block, WriteText fills it, ReadSharedMemoryBlock reads it back by name and
 * RemoveSharedMemoryBlock deletes it. Each test gets its own block name, and the fixture removes
 * that block on teardown, so no block carries over between tests. Tests also look at the block
 * from outside the class, through /dev/shm, their own shm_open descriptors, a forked process and a
 * separate reader program. Failures are checked by the automation error number a call throws, read
 * through errorNumberOf.
 */
#include "support/ErrorNumber.h"
#include "services/SharedMemoryBlock.h"

#include "core/AutomationError.h"
#include "support/PlainTestName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using services::ReadSharedMemoryBlock;
using services::RemoveSharedMemoryBlock;
using services::SharedMemoryBlock;

namespace {

class SharedMemoryBlockTest : public ::testing::Test {
protected:
    // Runs after every test, even one that failed midway; removing a missing block does not throw,
    // as a later test shows.
    void TearDown() override { RemoveSharedMemoryBlock(m_name); }

    // The counter is shared by all fixtures in the process; together with the pid it keeps names
    // apart between tests and between test processes.
    static int nextNumber() { static int number = 0; return ++number; }
    // For example, the third fixture made in process 1234 uses "vexlo-test-1234-3".
    QString m_name = QStringLiteral("vexlo-test-%1-%2").arg(::getpid()).arg(nextNumber());

    // The block's entry in the file system, used to check its mode, owner and raw bytes without
    // going through the class.
    QString devShmPath() const { return QStringLiteral("/dev/shm/") + m_name; }

    void write(const QString& text)
    {
        // The block object ends with this helper, so a later read shows what outlives it.
        SharedMemoryBlock block;
        // OpenBlock and WriteText are handed local copies, not m_name and the caller's text.
        QString name = m_name;
        QString copy = text;
        block.OpenBlock(name);
        block.WriteText(copy);
    }

    // A block made beforehand, as another program might, with the given
    // mode and content.
    void precreate(mode_t mode, const QByteArray& content)
    {
        // shm_open names start with a slash. O_EXCL makes creation fail if the block already
        // exists, and fchmod then sets the exact mode, whatever the umask.
        const QByteArray objectName = '/' + m_name.toUtf8();
        const int fd = ::shm_open(objectName.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fchmod(fd, mode), 0);
        ASSERT_EQ(::write(fd, content.constData(), content.size()), content.size());
        // The descriptor stays open so the test can inspect or change the block; the destructor
        // closes it.
        m_precreated = fd;
    }

    QByteArray rawContent() const
    {
        QFile file(devShmPath());
        // A missing or unreadable block gives an empty array, the same as an empty block.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int m_precreated = -1;

public:
    ~SharedMemoryBlockTest() override
    {
        // -1 means nothing was precreated, or the test has already closed the descriptor.
        if (m_precreated >= 0)
            ::close(m_precreated);
    }
};

TEST_F(SharedMemoryBlockTest, AnotherProcessReadsTheWrittenText)
{
    // Non-ASCII characters that the block's code page holds, so the test shows the text surviving
    // a read in another process.
    const QString text = QStringLiteral("Pässwörd €~ 1");
    write(text);

    QProcess reader;
    // SHM_READER is the reader program's path, set at build time; on a failed exit code its stderr
    // is shown.
    reader.start(QStringLiteral(SHM_READER), {m_name});
    ASSERT_TRUE(reader.waitForFinished(10000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()), text);
}

TEST_F(SharedMemoryBlockTest, LayoutIsALittleEndianCountThenWindows1252Bytes)
{
    write(QStringLiteral("é€x"));
    // Three characters give the count 3 as four little-endian bytes, then one byte per character:
    // 7 bytes in all.
    EXPECT_EQ(rawContent(), QByteArray("\x03\x00\x00\x00\xE9\x80x", 7));
}

TEST_F(SharedMemoryBlockTest, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // U+0100 has no byte in the code page, so it is written as "?".
    write(QStringLiteral("a\u0100b"));
    EXPECT_EQ(ReadSharedMemoryBlock(m_name), QStringLiteral("a?b"));
}

TEST_F(SharedMemoryBlockTest, AShorterTextShrinksTheBlock)
{
    write(QStringLiteral("a rather long password"));
    write(QStringLiteral("ab"));
    EXPECT_EQ(ReadSharedMemoryBlock(m_name), QStringLiteral("ab"));
    // The block is cut to the new length, not just overwritten: 4 count bytes plus 2 text bytes
    // make 6, so no tail of the longer text remains.
    EXPECT_EQ(rawContent().size(), 6);
}

TEST_F(SharedMemoryBlockTest, TheBlockOutlivesItsObjectAndAnEmptyTextIsKept)
{
    write(QStringLiteral("kept"));
    EXPECT_EQ(ReadSharedMemoryBlock(m_name), QStringLiteral("kept"));
    // An empty QString still leaves a block with a zero count, which reads as an empty string, not
    // as no block.
    write(QString());
    EXPECT_EQ(ReadSharedMemoryBlock(m_name), QString());
}

TEST_F(SharedMemoryBlockTest, AnOpenedButUnwrittenBlockReadsEmpty)
{
    SharedMemoryBlock block;
    QString name = m_name;
    block.OpenBlock(name);
    const auto text = ReadSharedMemoryBlock(m_name);
    // Opening alone creates the block, so the read finds it, with nothing in it.
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->isEmpty());
}

TEST_F(SharedMemoryBlockTest, AMissingBlockReadsAsNothingAndRemovesQuietly)
{
    EXPECT_FALSE(ReadSharedMemoryBlock(m_name).has_value());
    EXPECT_NO_THROW(RemoveSharedMemoryBlock(m_name));
}

TEST_F(SharedMemoryBlockTest, WriteTextBeforeOpenBlockIsError91)
{
    SharedMemoryBlock block;
    QString text = QStringLiteral("secret");
    // Without an open block, WriteText fails with error 91.
    EXPECT_EQ(errorNumberOf([&] { block.WriteText(text); }), 91);
}

class SharedMemoryBlockMode : public SharedMemoryBlockTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(SharedMemoryBlockMode, IsCreatedPrivateWhateverTheUmask)
{
    // umask applies to the whole process, so it is restored right after the write, before any
    // assertion can return early.
    const mode_t previous = ::umask(GetParam());
    write(QStringLiteral("x"));
    ::umask(previous);
    struct stat status {};
    ASSERT_EQ(::stat(devShmPath().toUtf8().constData(), &status), 0);
    // Only the owner may read and write, whatever bits the umask would have cleared, and the owner
    // is the effective user.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(status.st_uid, ::geteuid());
}

// 0000 clears nothing and 0277 clears even the owner's write bit, so 0600 cannot come from the
// umask.
INSTANTIATE_TEST_SUITE_P(Umasks, SharedMemoryBlockMode, ::testing::Values(0000, 0022, 0077, 0277), testnames::PlainTestName());

// A companion of the same user may create the block first with its usual
// umask. Whoever opened it then keeps that descriptor, whatever its mode
// becomes, so the password goes into a new block that only its owner can
// open; the old one, and every descriptor of it, keeps what it held. Its mode
// now says nothing of who opened it before: the block is replaced whatever
// its mode (from, to: the mode it had when opened, the mode at the write).
TEST_F(SharedMemoryBlockTest, AnExistingOwnBlockIsReplacedBeforeTheWriteWhateverItsMode)
{
    // The precreated content, count 4 and then "trap"; the old descriptor must still see it after
    // the write.
    const QByteArray trap("\x04\x00\x00\x00trap", 8);
    const std::pair<mode_t, mode_t> modes[] = {
        {0644, 0644}, {0666, 0666}, {0640, 0640}, {0604, 0604}, {0644, 0600}, {0666, 0400}, {0600, 0600},
    };
    for (const auto& [from, to] : modes) {
        SCOPED_TRACE(testing::Message() << std::oct << from << " then " << to);
        precreate(from, trap);
        // The mode changes after the descriptor was opened, as the comment above describes.
        ASSERT_EQ(::fchmod(m_precreated, to), 0);
        write(QStringLiteral("secret"));
        QByteArray seenByOthers(64, '\0');
        // pread returns the number of bytes read, which trims the 64-byte buffer.
        seenByOthers.truncate(::pread(m_precreated, seenByOthers.data(), seenByOthers.size(), 0));
        EXPECT_EQ(seenByOthers, trap);
        struct stat old {};
        ASSERT_EQ(::fstat(m_precreated, &old), 0);
        // A link count of zero on the old descriptor shows that the name now points at another
        // object.
        EXPECT_EQ(old.st_nlink, 0u) << "the old block still has the name";
        struct stat status {};
        ASSERT_EQ(::stat(devShmPath().toUtf8().constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_EQ(ReadSharedMemoryBlock(m_name), QStringLiteral("secret"));
        // Removing and closing before the next pair lets precreate's O_EXCL create the block
        // afresh.
        RemoveSharedMemoryBlock(m_name);
        ::close(std::exchange(m_precreated, -1));
    }
}

// A link or a FIFO in the block's place is refused and left as it is.
TEST_F(SharedMemoryBlockTest, ALinkOrAFifoInTheBlocksPlaceIsError75)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A real file as the link's target; its size at the end shows that nothing was written through
    // the link.
    const QByteArray target = QDir(folder.path()).filePath(QStringLiteral("target")).toUtf8();
    ASSERT_TRUE(QFile(QString::fromUtf8(target)).open(QIODevice::WriteOnly));
    const QByteArray path = devShmPath().toUtf8();
    const std::function<int()> makers[] = {
        [&] { return ::symlink(target.constData(), path.constData()); },
        [&] { return ::mkfifo(path.constData(), 0600); },
    };
    for (const auto& make : makers) {
        ASSERT_EQ(make(), 0);
        SharedMemoryBlock block;
        QString name = m_name;
        // Error 75, and lstat below checks that the entry is still there.
        EXPECT_EQ(errorNumberOf([&] { block.OpenBlock(name); }), 75);
        struct stat status {};
        EXPECT_EQ(::lstat(path.constData(), &status), 0) << "the entry was removed";
        // Unlinked before the next maker, since symlink and mkfifo fail on a path that exists.
        ASSERT_EQ(::unlink(path.constData()), 0);
    }
    EXPECT_EQ(QFileInfo(QString::fromUtf8(target)).size(), 0);
}

// A companion that shrinks the block over and over while the text goes in:
// the write succeeds or fails with a number; it never faults this process.
TEST_F(SharedMemoryBlockTest, ABlockShrunkDuringTheWriteNeverFaults)
{
    // A block exists before the child starts, so the child has something to shrink from the first
    // round.
    precreate(0600, QByteArray());
    const pid_t shrinker = ::fork();
    ASSERT_GE(shrinker, 0);
    if (shrinker == 0) {
        // Ends with this process, even when a fault ends it first.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Each write goes into a new block: the shrinker takes whichever
        // has the name.
        const QByteArray objectName = '/' + m_name.toUtf8();
        // Loops until the parent kills it or the death signal arrives; when shm_open finds no
        // block at that instant, the loop just tries again.
        for (;;) {
            const int fd = ::shm_open(objectName.constData(), O_RDWR, 0);
            if (fd >= 0) {
                if (::ftruncate(fd, 0) != 0)
                    ::perror("ftruncate");
                ::close(fd);
            }
        }
    }
    // 1 << 18 is 262144 characters, long enough for shrinks to land while the write is going on.
    const QString big(1 << 18, u'p');
    int failures = 0;
    for (int round = 0; round < 50; ++round) {
        SharedMemoryBlock block;
        QString name = m_name;
        QString text = big;
        const int number = errorNumberOf([&] {
            block.OpenBlock(name);
            block.WriteText(text);
        });
        // Both outcomes are accepted; a fault would end the whole test process instead of failing
        // this check.
        EXPECT_TRUE(number == 0 || number == 75) << number;
        failures += number != 0;
    }
    ::kill(shrinker, SIGKILL);
    // waitpid reaps the killed child so it does not linger.
    int status = 0;
    ::waitpid(shrinker, &status, 0);
    // How many rounds fail depends on timing, so the count is recorded as a property, not
    // asserted.
    RecordProperty("failures", failures);
}

TEST_F(SharedMemoryBlockTest, ABlockRemovedDuringTheHandOffIsError75)
{
    SharedMemoryBlock block;
    QString name = m_name;
    QString text = QStringLiteral("secret");
    block.OpenBlock(name);
    // The name is gone between OpenBlock and WriteText, so the write fails with 75.
    RemoveSharedMemoryBlock(m_name);
    EXPECT_EQ(errorNumberOf([&] { block.WriteText(text); }), 75);
}

TEST_F(SharedMemoryBlockTest, ABlockOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a block to another user needs root";
    precreate(0600, QByteArray());
    // Hands the block to uid and gid 65534, an owner other than the test's.
    ASSERT_EQ(::fchown(m_precreated, 65534, 65534), 0);
    SharedMemoryBlock block;
    QString name = m_name;
    EXPECT_EQ(errorNumberOf([&] { block.OpenBlock(name); }), 70);
    EXPECT_EQ(errorNumberOf([&] { ReadSharedMemoryBlock(m_name); }), 70);
    // Nothing was written into the other user's block.
    EXPECT_EQ(rawContent(), QByteArray());
    // Its mode is its owner's business.
    struct stat status {};
    ASSERT_EQ(::fstat(m_precreated, &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(SharedMemoryBlockTest, ACountPastTheEndIsError321)
{
    // The count 0x64, 100 in little-endian order, claims far more bytes than the four that follow.
    precreate(0600, QByteArray("\x64\x00\x00\x00" "abcd", 8));
    EXPECT_EQ(errorNumberOf([&] { ReadSharedMemoryBlock(m_name); }), 321);
}

TEST_F(SharedMemoryBlockTest, ABlockTooShortForItsCountIsError321)
{
    // Two bytes cannot even hold the four-byte count.
    precreate(0600, QByteArray("\x01\x00", 2));
    EXPECT_EQ(errorNumberOf([&] { ReadSharedMemoryBlock(m_name); }), 321);
}

TEST_F(SharedMemoryBlockTest, ASecondOpenReplacesTheFirstBlock)
{
    const QString otherName = m_name + QStringLiteral("-other");
    SharedMemoryBlock block;
    QString first = m_name;
    QString second = otherName;
    QString text = QStringLiteral("to the second");
    block.OpenBlock(first);
    // After the second OpenBlock, the write goes to the new name.
    block.OpenBlock(second);
    block.WriteText(text);
    EXPECT_EQ(ReadSharedMemoryBlock(otherName), text);
    // The first block still exists, opened but never written, so it reads as empty rather than as
    // no block; TearDown removes it.
    EXPECT_EQ(ReadSharedMemoryBlock(m_name), QString());
    // TearDown removes only m_name, so the second name is removed here.
    RemoveSharedMemoryBlock(otherName);
}

struct BadName {
    const char* label;
    QString name;
};

// gtest prints the parameter with this function, and PlainTestName builds each case's name from
// that output, so the label names the case.
void PrintTo(const BadName& b, std::ostream* out) { *out << b.label; }

class SharedMemoryBlockBadName : public ::testing::TestWithParam<BadName> {};

TEST_P(SharedMemoryBlockBadName, IsError75Everywhere)
{
    QString name = GetParam().name;
    SharedMemoryBlock block;
    EXPECT_EQ(errorNumberOf([&] { block.OpenBlock(name); }), 75);
    EXPECT_EQ(errorNumberOf([&] { ReadSharedMemoryBlock(name); }), 75);
    EXPECT_EQ(errorNumberOf([&] { RemoveSharedMemoryBlock(name); }), 75);
}

// "too long" is 300 characters; "too long in UTF-8" is only 128 characters, but each é takes two
// bytes, so it is 256 bytes once encoded.
INSTANTIATE_TEST_SUITE_P(Names, SharedMemoryBlockBadName,
                         ::testing::Values(BadName{"empty", QString()}, BadName{"slash", QStringLiteral("a/b")},
                                           BadName{"leading slash", QStringLiteral("/ab")},
                                           BadName{"nul", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
                                           BadName{"too long", QString(300, u'x')},
                                           BadName{"too long in UTF-8", QString(128, u'é')},
                                           BadName{"dot", QStringLiteral(".")},
                                           BadName{"dot dot", QStringLiteral("..")},
                                           BadName{"line feed", QStringLiteral("a\nb")},
                                           BadName{"tab", QStringLiteral("a\tb")},
                                           BadName{"escape", QStringLiteral("\x1b[2J")},
                                           BadName{"delete", QStringLiteral("a\x7f")},
                                           BadName{"C1 control", QStringLiteral("a") + QChar(0x85)}), testnames::PlainTestName());

// The name also names the calling program in the tips, so blanks are fine.
TEST_F(SharedMemoryBlockTest, ANameWithBlanksIsUsable)
{
    // The name ends with a blank; TearDown removes this name, because m_name itself was changed.
    m_name = QStringLiteral("vexlo test %1 with blanks ").arg(::getpid());
    write(QStringLiteral("spaced"));
    EXPECT_EQ(ReadSharedMemoryBlock(m_name), QStringLiteral("spaced"));
}

} // namespace
