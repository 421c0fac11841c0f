/*
 * Settles how many bytes a table's decoders may take: a limit set in the process comes first, then
 * the environment's, then a figure worked out from the machine's memory. The environment is read
 * once, on the first call that needs it, while the machine is measured anew each time.
 */
#include "engine/media/gst/TableDecodeMemory.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

// The process's own limit; NoLimit: none.
constexpr std::uint64_t NoLimit = ~std::uint64_t{0};
std::atomic<std::uint64_t> processLimit{NoLimit};

std::uint64_t meminfoBytes(const char *key)
{
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    std::uint64_t kib = 0;
    std::string unit;
    // The key must include the colon, as the name is read up to the blank. A line of
    // "MemAvailable: 2048 kB" gives 2097152; a line without a number in second place ends the
    // search with 0.
    while (meminfo >> name >> kib) {
        std::getline(meminfo, unit);
        if (name == key)
            return kib * 1024u;
    }
    return 0;
}

std::optional<std::uint64_t> environmentLimit()
{
    const char *text = std::getenv("TESSAPLAY_TABLE_DECODE_MB");
    if (!text || !*text)
        return std::nullopt;
    char *end = nullptr;
    const unsigned long long megabytes = std::strtoull(text, &end, 10);
    // Trailing text such as "512MB" is refused, as is a number whose product would overflow; "512"
    // gives 536870912.
    if (end == text || *end != '\0' || megabytes > (NoLimit / MiB))
        return std::nullopt;
    return megabytes * MiB;
}

} // namespace

MachineMemory MachineMemoryNow()
{
    MachineMemory machine;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        machine.physicalBytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    machine.availableBytes = meminfoBytes("MemAvailable:");
    // A kernel without the figure: the machine's memory stands for it.
    if (machine.availableBytes == 0)
        machine.availableBytes = machine.physicalBytes;
    return machine;
}

std::uint64_t TableDecodeMemoryNow()
{
    const std::uint64_t limit = processLimit;
    if (limit != NoLimit)
        return limit;
    static const std::optional<std::uint64_t> fromEnvironment = environmentLimit();
    return fromEnvironment ? *fromEnvironment : TableDecodeMemory(MachineMemoryNow());
}

void LimitTableDecodeMemory(std::optional<std::uint64_t> bytes)
{
    processLimit = bytes.value_or(NoLimit);
}
