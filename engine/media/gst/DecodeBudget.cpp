#include "engine/media/gst/DecodeBudget.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Measured on the bench's films, resident memory per pipeline over the
// decoded picture's size: 1080p H.264 46 MB / 3.1 MB, 4K HEVC Main10
// 400 MB / 24.9 MB: about 16 pictures for either. Codecs with fewer
// references (MPEG-2, MPEG-4 part 2, VP8: two or three) hold about half.
constexpr int ManyReferences = 16;
constexpr int FewReferences = 8;
constexpr std::uint64_t MachineShare = 8;
constexpr std::uint64_t FreeShare = 2;
constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t TableDecodeCap = 2048 * MiB;
constexpr int MostReaders = 2;

// The process's own limit; NoLimit: none.
constexpr std::uint64_t NoLimit = ~std::uint64_t{0};
std::atomic<std::uint64_t> processLimit{NoLimit};

std::uint64_t meminfoBytes(const char *key)
{
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    std::uint64_t kib = 0;
    std::string unit;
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
    if (end == text || *end != '\0' || megabytes > (NoLimit / MiB))
        return std::nullopt;
    return megabytes * MiB;
}

} // namespace

int PicturesHeldByCodec(std::string_view codecCaps)
{
    constexpr std::string_view few[] = {"video/mpeg", "video/x-divx", "video/x-xvid", "video/x-vp8",
                                        "video/x-h263", "image/jpeg", "video/x-theora"};
    for (std::string_view name : few) {
        if (codecCaps == name)
            return FewReferences;
    }
    return ManyReferences;
}

std::uint64_t TableDecodeMemory(const MachineMemory &machine)
{
    return std::min({machine.physicalBytes / MachineShare, machine.availableBytes / FreeShare, TableDecodeCap});
}

TableDecodeShare ShareTableDecoding(const FilmDecodeCost &film, std::uint64_t room, int cores)
{
    const TableDecodeShare everyCell{LargestTablePipelines, 0};
    if (film.pictureBytes == 0 || film.picturesHeld <= 0)
        return everyCell;
    const std::uint64_t full = film.pictureBytes * static_cast<std::uint64_t>(film.picturesHeld);
    if (full * LargestTablePipelines <= room)
        return everyCell;
    TableDecodeShare share;
    share.keyFrameReaders = std::clamp(cores, 1, MostReaders);
    const std::uint64_t readers =
        film.pictureBytes * KeyFrameReaderPictures * static_cast<std::uint64_t>(share.keyFrameReaders);
    const std::uint64_t left = room > readers ? (room - readers) / full : 0;
    // The readers' cores come first: every cell gets its key frames before
    // any gets the pictures between them (a 4K 3 x 3 table on two cores
    // with four full decoders beside the two readers: a key frame took them
    // 0.45-0.7 s instead of 0.15 s).
    const auto coresLeft = static_cast<std::uint64_t>(std::max(1, cores - share.keyFrameReaders));
    share.fullDecoders = static_cast<int>(std::clamp<std::uint64_t>(std::min(left, coresLeft), 1, LargestTablePipelines));
    return share;
}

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
