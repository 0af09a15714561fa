/*
 * Serves uniform integers from a per-thread ChaCha20 keystream. Each thread's Generator starts
 * zeroed and unkeyed. Its first draw keys it from getrandom(), and SeedRandom rekeys it either
 * from the system source or from a fixed seed; both paths then restart the stream at block 0.
 * nextWord hands out the words of a 16-word buffer that refill regenerates from the block count.
 * RandomInt maps those words onto a range by multiplying and rejecting.
 */
#include "services/Random.h"

#include "core/AutomationError.h"
#include "ChaCha20.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace services {
namespace {

constexpr std::uint32_t kSeedExpansionNonce = 0x64656573; // "seed", little-endian

// Kept trivially constructible so that reaching the thread's instance costs
// no initialisation guard on every draw.
struct Generator {
    ChaChaKey key;
    ChaChaNonce nonce;
    std::uint64_t blockCount;
    ChaChaBlock buffer;
    int remaining;       // unread words at the end of buffer; 0 in a new thread
    std::uint32_t seedings;
    bool keyed;
};

// Zero-initialised per thread: keyed is false and remaining is 0, so the thread's first nextWord
// keys the generator before it refills.
thread_local Generator t_generator{};

void fillSystemRandom(void* target, std::size_t size)
{
    auto* bytes = static_cast<unsigned char*>(target);
    while (size > 0) {
        // getrandom may return fewer bytes than asked for, so the loop keeps going until the whole
        // target is filled.
        const ssize_t got = getrandom(bytes, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            automation::raiseError(automation::ErrorNumber::InvalidProcedureCall,
                                   QStringLiteral("The system's random source cannot be read: %1")
                                       .arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
}

void keyFromSystem(Generator& g)
{
    ChaChaKey key;
    fillSystemRandom(key.data(), sizeof key); // a failure leaves the generator as it was
    g.key = key;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    // The seeding count is never reset by restartStream, so two seedings in the same nanosecond
    // still get different nonces.
    g.nonce = {static_cast<std::uint32_t>(nanoseconds), static_cast<std::uint32_t>(nanoseconds >> 32), ++g.seedings};
}

void keyFromSeed(Generator& g, std::int32_t seed)
{
    ChaChaKey k0{};
    k0[0] = static_cast<std::uint32_t>(seed);
    // Seed 0 never reaches here because SeedRandom sends it to the system source. Any other seed,
    // for example -1, gives a key word of 0xFFFFFFFF.
    const ChaChaBlock expanded = chacha20Block(k0, 0, {kSeedExpansionNonce, 0, 0});
    for (int i = 0; i < 8; ++i)
        g.key[i] = expanded[i];
    // A zero nonce makes a seeded stream depend on the seed alone.
    g.nonce = {0, 0, 0};
}

void restartStream(Generator& g)
{
    g.blockCount = 0;
    g.remaining = 0;
    g.keyed = true;
}

void refill(Generator& g)
{
    ChaChaNonce nonce = g.nonce;
    // Counts past 32 bits carry into nonce word 0. For example, block count 2^32 + 5 uses counter
    // 5 and adds 1 to nonce word 0.
    nonce[0] += static_cast<std::uint32_t>(g.blockCount >> 32);
    g.buffer = chacha20Block(g.key, static_cast<std::uint32_t>(g.blockCount), nonce);
    ++g.blockCount;
    g.remaining = 16;
}

inline std::uint32_t nextWord()
{
    Generator& g = t_generator;
    if (g.remaining == 0) [[unlikely]] {
        if (!g.keyed) {
            keyFromSystem(g);
            restartStream(g);
        }
        refill(g);
    }
    // With remaining 16 this reads word 0, and with remaining 1 it reads word 15, so each block is
    // consumed in order.
    return g.buffer[16 - g.remaining--];
}

} // namespace

void SeedRandom(std::int32_t seed)
{
    Generator& g = t_generator;
    if (seed == 0)
        keyFromSystem(g);
    else
        keyFromSeed(g, seed);
    restartStream(g);
}

std::int32_t RandomInt(std::int32_t low, std::int32_t high)
{
    if (low > high) {
        automation::raiseError(automation::ErrorNumber::InvalidProcedureCall,
                               QStringLiteral("RandomInt: the lower bound %1 is greater than the upper bound %2.")
                                   .arg(low)
                                   .arg(high));
    }
    // The count is computed in 64 bits because the full range -2^31..2^31-1 has 2^32 values, which
    // a 32-bit type cannot hold. That is also why the full range is handled separately.
    const std::uint64_t count = std::uint64_t(std::int64_t(high) - std::int64_t(low)) + 1;
    if (count == (std::uint64_t(1) << 32))
        return static_cast<std::int32_t>(nextWord());

    std::uint64_t product = std::uint64_t(nextWord()) * count;
    // The threshold is always below count, so only a low half below count can need rejecting. This
    // skips the modulo in nearly every draw.
    if (static_cast<std::uint32_t>(product) < count) {
        // The threshold equals 2^32 mod count. For count 3 it is 1, so draws whose low 32 bits are
        // 0 are redrawn.
        const auto threshold = static_cast<std::uint32_t>(((std::uint64_t(1) << 32) - count) % count);
        while (static_cast<std::uint32_t>(product) < threshold)
            product = std::uint64_t(nextWord()) * count;
    }
    // The high half always lies in 0..count-1, so adding it to low in 64 bits lands within
    // low..high without overflow.
    return static_cast<std::int32_t>(std::int64_t(low) + std::int64_t(product >> 32));
}

} // namespace services
