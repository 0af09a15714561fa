// vexlo-chm-stamp FILE
//
// Gives a help file compiled by chmcmd a fixed time, so that the same sources
// always give the same bytes. chmcmd writes the time of day at which it ran
// into two places, both outside the compressed section: the file header's
// time stamp and the time record (code 10) of the #SYSTEM object. It reads
// the clock with its own system calls and ignores SOURCE_DATE_EPOCH, so the
// time cannot be set from outside; this program writes both places again
// with the time of day of SOURCE_DATE_EPOCH, or with midnight when that is
// not set. Exits with 0 when the file was written, 1 when it is not a file
// that chmcmd wrote, 2 on a wrong command line.
#include <chm_lib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// The file header of version 3: the time stamp, big-endian, at 0x10; the
// offset of the uncompressed section at 0x58.
constexpr std::size_t kHeaderSize = 0x60;
constexpr std::size_t kTimeStampOffset = 0x10;
constexpr std::size_t kSectionOffset = 0x58;
constexpr std::uint16_t kTimeRecord = 10;

std::uint32_t readLittle32(const std::vector<unsigned char>& data, std::size_t at)
{
    return data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (std::uint32_t(data[at + 3]) << 24);
}

void writeLittle32(std::vector<unsigned char>& data, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Milliseconds since midnight, as chmcmd writes them.
std::uint32_t fixedTimeOfDay()
{
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (!epoch || !*epoch)
        return 0;
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (errno != 0 || *end != '\0' || seconds < 0) {
        std::fprintf(stderr, "vexlo-chm-stamp: SOURCE_DATE_EPOCH is not a time: %s\n", epoch);
        std::exit(2);
    }
    return static_cast<std::uint32_t>(seconds % 86400) * 1000u;
}

// Where the #SYSTEM object lies in the file, found with chmlib.
std::optional<std::pair<std::size_t, std::size_t>> systemObject(const char* path, std::size_t sectionStart)
{
    chmFile* file = chm_open(path);
    if (!file)
        return std::nullopt;
    chmUnitInfo info{};
    const bool found = chm_resolve_object(file, "/#SYSTEM", &info) == CHM_RESOLVE_SUCCESS
                       && info.space == CHM_UNCOMPRESSED;
    chm_close(file);
    if (!found)
        return std::nullopt;
    return std::make_pair(sectionStart + static_cast<std::size_t>(info.start), static_cast<std::size_t>(info.length));
}

int fail(const char* path, const char* why)
{
    std::fprintf(stderr, "vexlo-chm-stamp: %s: %s\n", path, why);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vexlo-chm-stamp FILE\n");
        return 2;
    }
    const char* path = argv[1];
    const std::uint32_t time = fixedTimeOfDay();

    std::vector<unsigned char> data;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return fail(path, "cannot be read");
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A read that stopped early would write back a shortened file.
        std::error_code error;
        if (in.bad() || data.size() != std::filesystem::file_size(path, error) || error)
            return fail(path, "cannot be read");
    }
    if (data.size() < kHeaderSize || std::string(data.begin(), data.begin() + 4) != "ITSF" || readLittle32(data, 4) != 3)
        return fail(path, "not a compiled help file of version 3");
    const std::uint64_t sectionStart = readLittle32(data, kSectionOffset) | (std::uint64_t(readLittle32(data, kSectionOffset + 4)) << 32);
    const auto system = systemObject(path, static_cast<std::size_t>(sectionStart));
    if (!system || system->first > data.size() || system->second > data.size() - system->first)
        return fail(path, "has no readable #SYSTEM object");

    for (int i = 0; i < 4; ++i)
        data[kTimeStampOffset + i] = static_cast<unsigned char>(time >> (8 * (3 - i)));

    // #SYSTEM: a version, then records of a code, a length and that many bytes.
    std::size_t at = system->first + 4;
    const std::size_t end = system->first + system->second;
    bool stamped = false;
    while (at <= end && end - at >= 4) {
        const std::uint16_t code = data[at] | (data[at + 1] << 8);
        const std::uint16_t length = data[at + 2] | (data[at + 3] << 8);
        at += 4;
        if (length > end - at)
            break;
        if (code == kTimeRecord && length >= 4) {
            writeLittle32(data, at, time);
            stamped = true;
        }
        at += length;
    }
    if (!stamped)
        return fail(path, "has no time record in #SYSTEM");

    // Written beside it and then put in its place, so that a failed write
    // leaves the file as it was.
    const std::string written = std::string(path) + ".stamped";
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    std::error_code error;
    if (out)
        std::filesystem::rename(written, path, error);
    if (!out || error) {
        std::filesystem::remove(written, error);
        return fail(path, "cannot be written");
    }
    return 0;
}
