#include "services/SharedMemoryBlock.h"

#include "core/AutomationError.h"
#include "core/CodePage.h"

#include <QScopeGuard>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

namespace services {
namespace {

namespace Error = automation::ErrorNumber;
constexpr int TooManyFiles = 67;
constexpr std::size_t kCountSize = 4;

[[noreturn]] void raiseBadName(const QString& reason)
{
    automation::raiseError(Error::PathFileAccessError, QStringLiteral("Invalid shared-memory block name: %1").arg(reason));
}

int errorNumberOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return Error::PermissionDenied;
    case ENOSPC: return Error::DiskFull;
    case ENOMEM: return Error::OutOfMemory;
    case EMFILE:
    case ENFILE: return TooManyFiles;
    case EIO: return Error::DeviceIOError;
    default: return Error::PathFileAccessError;
    }
}

// `action` completes "Cannot ...", e.g. "open the shared-memory block "x"".
[[noreturn]] void raiseSystemError(int error, const QString& action)
{
    automation::raiseError(errorNumberOf(error), QStringLiteral("Cannot %1: %2")
                                                     .arg(action, QString::fromLocal8Bit(std::strerror(error))));
}

QString quoted(const QString& blockName) { return QStringLiteral("the shared-memory block \"%1\"").arg(blockName); }

// "/" + the name in UTF-8, after checking that it names one object.
QByteArray objectName(const QString& blockName)
{
    if (blockName.isEmpty())
        raiseBadName(QStringLiteral("the name is empty."));
    if (blockName.contains(u'/'))
        raiseBadName(QStringLiteral("\"%1\" contains \"/\".").arg(blockName));
    if (blockName == QLatin1String(".") || blockName == QLatin1String(".."))
        raiseBadName(QStringLiteral("\"%1\" names a folder.").arg(blockName));
    if (blockName.contains(QChar(0)))
        raiseBadName(QStringLiteral("the name contains a NUL character."));
    if (std::any_of(blockName.begin(), blockName.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        raiseBadName(QStringLiteral("\"%1\" contains a control character.").arg(blockName));
    const QByteArray utf8 = blockName.toUtf8();
    if (utf8.size() > NAME_MAX - 1)
        raiseBadName(QStringLiteral("the name is longer than %1 bytes.").arg(NAME_MAX - 1));
    return '/' + utf8;
}

class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_descriptor; }
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

// Refuses a block that another user owns; who may open it is up to its owner.
struct stat checkOwned(int descriptor, const QString& blockName)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        raiseSystemError(errno, QStringLiteral("examine %1").arg(quoted(blockName)));
    if (!S_ISREG(status.st_mode))
        automation::raiseError(Error::PathFileAccessError, QStringLiteral("%1 is not a shared-memory block.").arg(quoted(blockName)));
    if (status.st_uid != ::geteuid()) {
        automation::raiseError(Error::PermissionDenied,
                               QStringLiteral("Refusing %1: it belongs to another user.").arg(quoted(blockName)));
    }
    return status;
}

// Removes an existing block of ours. Whoever opened it at any time keeps that
// descriptor, whatever its mode is now, so the text never goes into a block
// that was there before. Only its owner can remove it: /dev/shm is a sticky
// folder. O_PATH needs no permission and never waits on a FIFO; with
// O_NOFOLLOW a link is examined as itself, and refused.
void removeExistingBlock(const QByteArray& name, const QString& blockName)
{
    Descriptor existing(::shm_open(name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
    if (existing.get() < 0) {
        if (errno == ENOENT)
            return;
        raiseSystemError(errno, QStringLiteral("open %1").arg(quoted(blockName)));
    }
    checkOwned(existing.get(), blockName);
    if (::shm_unlink(name.constData()) != 0 && errno != ENOENT)
        raiseSystemError(errno, QStringLiteral("replace %1").arg(quoted(blockName)));
}

int createBlock(const QByteArray& name, const QString& blockName)
{
    const int created =
        ::shm_open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (created < 0)
        return -1;
    // The umask may have narrowed the mode; the block is exactly 0600.
    if (::fchmod(created, S_IRUSR | S_IWUSR) != 0) {
        const int error = errno;
        ::close(created);
        ::shm_unlink(name.constData());
        raiseSystemError(error, QStringLiteral("set the mode of %1").arg(quoted(blockName)));
    }
    return created;
}

// A new block of the name, in place of any block of ours that had it.
// Another program may take the name between the removal and the create;
// then both are tried again.
int createFreshBlock(const QByteArray& name, const QString& blockName)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        removeExistingBlock(name, blockName);
        const int created = createBlock(name, blockName);
        if (created >= 0)
            return created;
        if (errno != EEXIST)
            raiseSystemError(errno, QStringLiteral("create %1").arg(quoted(blockName)));
    }
    automation::raiseError(Error::PathFileAccessError,
                           QStringLiteral("Cannot create %1: another program keeps taking its name.").arg(quoted(blockName)));
}

// Reads exactly `size` bytes at `offset`; false when the block is shorter.
bool readExactly(int descriptor, char* target, std::size_t size, off_t offset, const QString& blockName)
{
    while (size > 0) {
        const ssize_t got = ::pread(descriptor, target, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            raiseSystemError(errno, QStringLiteral("read %1").arg(quoted(blockName)));
        if (got == 0)
            return false;
        target += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

// The block's layout: the count, then the text in the code page.
QByteArray blockContent(const QString& text)
{
    QByteArray bytes = sysapi::toAnsi(text);
    const auto wipe = qScopeGuard([&bytes] { ::explicit_bzero(bytes.data(), bytes.size()); });
    if (static_cast<std::uint64_t>(bytes.size()) > UINT32_MAX - kCountSize)
        automation::raiseError(Error::OutOfMemory, QStringLiteral("The text is too long for a shared-memory block."));
    const auto count = static_cast<std::uint32_t>(bytes.size());
    QByteArray content(static_cast<qsizetype>(kCountSize) + bytes.size(), Qt::Uninitialized);
    for (std::size_t i = 0; i < kCountSize; ++i)
        content[static_cast<qsizetype>(i)] = static_cast<char>(count >> (8 * i));
    std::memcpy(content.data() + kCountSize, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return content;
}

// Writes through the descriptor: a block shrunk meanwhile grows again
// instead of faulting, as a mapping would.
void writeExactly(int descriptor, const char* source, std::size_t size, const QString& blockName)
{
    off_t offset = 0;
    while (size > 0) {
        const ssize_t written = ::pwrite(descriptor, source, size, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            raiseSystemError(errno, QStringLiteral("write %1").arg(quoted(blockName)));
        source += written;
        size -= static_cast<std::size_t>(written);
        offset += written;
    }
}

// What the companion will open by name is what was written.
void checkIntact(int descriptor, std::size_t size, const QString& blockName)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        raiseSystemError(errno, QStringLiteral("examine %1").arg(quoted(blockName)));
    if (status.st_nlink == 0) {
        automation::raiseError(Error::PathFileAccessError,
                               QStringLiteral("%1 was removed by another program during the hand-off.")
                                   .arg(quoted(blockName)));
    }
    if (static_cast<std::uint64_t>(status.st_size) != size) {
        automation::raiseError(Error::PathFileAccessError,
                               QStringLiteral("%1 was resized by another program during the hand-off.")
                                   .arg(quoted(blockName)));
    }
}

[[noreturn]] void raiseCorrupt(const QString& blockName)
{
    automation::raiseError(Error::InvalidFileFormat,
                           QStringLiteral("%1 is damaged: its byte count runs past its end.").arg(quoted(blockName)));
}

} // namespace

SharedMemoryBlock::SharedMemoryBlock() = default;

SharedMemoryBlock::~SharedMemoryBlock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void SharedMemoryBlock::OpenBlock(QString& blockName)
{
    const QByteArray name = objectName(blockName);
    const int opened = createFreshBlock(name, blockName);
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = opened;
    m_name = blockName;
}

void SharedMemoryBlock::WriteText(QString& text)
{
    if (m_descriptor < 0) {
        automation::raiseError(Error::ObjectNotSet,
                               QStringLiteral("No shared-memory block is open: call OpenBlock before WriteText."));
    }
    QByteArray content = blockContent(text);
    const auto wipe = qScopeGuard([&content] { ::explicit_bzero(content.data(), content.size()); });
    const std::size_t size = static_cast<std::size_t>(content.size());

    // Reserving the pages first turns a full memory file system into an
    // error here, and leaves the old content whole when it fails.
    if (const int error = ::posix_fallocate(m_descriptor, 0, static_cast<off_t>(size)); error != 0)
        raiseSystemError(error, QStringLiteral("enlarge %1").arg(quoted(m_name)));
    if (::ftruncate(m_descriptor, static_cast<off_t>(size)) != 0)
        raiseSystemError(errno, QStringLiteral("resize %1").arg(quoted(m_name)));
    writeExactly(m_descriptor, content.constData(), size, m_name);
    checkIntact(m_descriptor, size, m_name);
}

std::optional<QString> ReadSharedMemoryBlock(const QString& blockName)
{
    const QByteArray name = objectName(blockName);
    Descriptor block(::shm_open(name.constData(), O_RDONLY, 0));
    if (block.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        raiseSystemError(errno, QStringLiteral("open %1").arg(quoted(blockName)));
    }
    const struct stat status = checkOwned(block.get(), blockName);
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size == 0)
        return QString();

    std::array<unsigned char, kCountSize> header{};
    if (size < kCountSize || !readExactly(block.get(), reinterpret_cast<char*>(header.data()), kCountSize, 0, blockName))
        raiseCorrupt(blockName);
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < kCountSize; ++i)
        count |= std::uint32_t(header[i]) << (8 * i);
    if (count > size - kCountSize)
        raiseCorrupt(blockName);

    QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
    if (!readExactly(block.get(), bytes.data(), count, kCountSize, blockName))
        raiseCorrupt(blockName);
    return sysapi::fromAnsi(bytes);
}

void RemoveSharedMemoryBlock(const QString& blockName)
{
    const QByteArray name = objectName(blockName);
    if (::shm_unlink(name.constData()) != 0 && errno != ENOENT)
        raiseSystemError(errno, QStringLiteral("remove %1").arg(quoted(blockName)));
}

} // namespace services
