#include "engine/media/gst/DecodeBudget.h"

#include <algorithm>

namespace {

// Measured on the bench's films, resident memory per pipeline over the
// decoded picture's size: 1080p H.264 46 MB / 3.1 MB, 4K HEVC Main10
// 400 MB / 24.9 MB: about 16 pictures for either. Codecs with fewer
// references (MPEG-2, MPEG-4 part 2, VP8: two or three) hold about half.
constexpr int ManyReferences = 16;
constexpr int FewReferences = 8;
constexpr std::uint64_t MachineShare = 8;
constexpr std::uint64_t FreeShare = 2;
constexpr std::uint64_t TableDecodeCap = std::uint64_t{2048} << 20;
constexpr int MostReaders = 2;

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
