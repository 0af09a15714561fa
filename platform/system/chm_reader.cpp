// vexlo-chm-reader FILE
//
// Reads a compiled HTML Help file with chmlib and writes every object it
// holds to standard output: records of a 32-bit path length, the path, a
// 32-bit data length and the data (numbers little-endian), then a path
// length of 0xFFFFFFFF. Exits with 0 when the whole file was sent, 1 when it
// cannot be read or is damaged (an object that does not read whole, or more
// than the reader's limits allow), 2 on a wrong command line.
//
// chmlib is not safe against damaged files: it runs here, in a process of
// its own, so that a crash or a hang ends this process only. The window's
// process reads the output with a time limit and checks every byte of it.
#include "ChmArchive.h"

#include <chm_lib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using sysapi::ChmArchive;

constexpr quint32 kEndOfStream = 0xFFFFFFFFu;

bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool writeNumber(int fd, quint32 value)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    return writeAll(fd, bytes, sizeof bytes);
}

struct ObjectList {
    std::vector<std::string> paths;
    bool overflowed = false;
};

int collectObject(chmFile* /*file*/, chmUnitInfo* info, void* context)
{
    auto* list = static_cast<ObjectList*>(context);
    if (list->paths.size() >= static_cast<std::size_t>(ChmArchive::kMaxObjects)) {
        list->overflowed = true;
        return CHM_ENUMERATOR_SUCCESS;
    }
    const std::size_t length = ::strnlen(info->path, CHM_MAX_PATHLEN + 1);
    if (length == 0 || length > CHM_MAX_PATHLEN)
        return CHM_ENUMERATOR_CONTINUE;
    list->paths.emplace_back(info->path, length);
    return CHM_ENUMERATOR_CONTINUE;
}

// Every object must read whole: one that does not is a sign of a damaged
// file, and a damaged file is not shown at all.
bool sendObjects(chmFile* file, const ObjectList& list, int fd)
{
    qint64 total = 0;
    std::vector<unsigned char> buffer;
    for (const std::string& path : list.paths) {
        chmUnitInfo info {};
        if (chm_resolve_object(file, path.c_str(), &info) != CHM_RESOLVE_SUCCESS
            || info.length > static_cast<LONGUINT64>(ChmArchive::kMaxObjectSize))
            return false;
        const auto length = static_cast<qint64>(info.length);
        total += length;
        if (total > ChmArchive::kMaxTotalSize)
            return false;
        buffer.assign(static_cast<std::size_t>(length), 0);
        if (length > 0 && chm_retrieve_object(file, &info, buffer.data(), 0, length) != length)
            return false;
        if (!writeNumber(fd, static_cast<quint32>(path.size())) || !writeAll(fd, path.data(), path.size())
            || !writeNumber(fd, static_cast<quint32>(length)) || !writeAll(fd, buffer.data(), buffer.size()))
            return false;
    }
    return writeNumber(fd, kEndOfStream);
}

// The reader never outlives the process that waits for it: it is killed
// with its parent, and ends at once when the parent went before this ran.
// A damaged file that makes chmlib spin is stopped by the processor-time
// limit, a little above the read's time limit, should the parent not.
bool bindToParent()
{
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() == 1)
        return false;
    const rlim_t seconds = ChmArchive::kReadTimeoutMs / 1000 + 2;
    const rlimit cpu{seconds, seconds};
    return ::setrlimit(RLIMIT_CPU, &cpu) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!bindToParent())
        return 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: vexlo-chm-reader FILE\n");
        return 2;
    }
    chmFile* file = chm_open(argv[1]);
    if (!file)
        return 1;
    ObjectList list;
    chm_enumerate(file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_SPECIAL | CHM_ENUMERATE_FILES, collectObject, &list);
    const bool sent = !list.overflowed && sendObjects(file, list, STDOUT_FILENO);
    chm_close(file);
    return sent ? 0 : 1;
}
