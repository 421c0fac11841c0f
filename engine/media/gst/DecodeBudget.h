// How a table shares the decoding of its film. A decoder that decodes every
// picture holds its reference pictures at the film's full size (a 4K HEVC
// Main10 one, with its pools, about 400 MB; a 6 x 6 table of them took
// 14.9 GB), so a table's memory would grow with its cells times the film's
// size. A table keeps as many full decoders as its share of the machine's
// memory holds; its other cells keep their own pipeline for the sound and
// the time line but decode no picture, and a few key-frame readers shared
// by the table (KeyFrameServer.h) bring each of them, in turn, the key frame
// nearest its time line. Pure: the machine's figures now are read in
// TableDecodeMemory.h.
#pragma once

#include <cstdint>
#include <string_view>

// What one decoder of a film costs, from its first preroll.
struct FilmDecodeCost {
    // One decoded picture at the film's own size and bit depth.
    std::uint64_t pictureBytes = 0;
    // The pictures a decoder of every picture holds at once: its references,
    // the pictures it reorders and its output pool.
    int picturesHeld = 0;
};

// The machine the table plays on.
struct MachineMemory {
    std::uint64_t physicalBytes = 0;
    // What the system could give now without swapping (MemAvailable).
    std::uint64_t availableBytes = 0;
};

// The pictures a decoder of the codec (the compressed stream's caps name,
// e.g. "video/x-h265") holds while it decodes every picture.
int PicturesHeldByCodec(std::string_view codecCaps);

// The pictures a key-frame reader holds: its decoder's pool and the frame
// on its way to the scaler (measured: 274 MB for 4K HEVC Main10, eleven
// pictures of 24.9 MB).
inline constexpr int KeyFrameReaderPictures = 11;

// The memory a table's decoders may take: an eighth of the machine's memory,
// never more than half of what is free, and at most 2 GiB, which a 6 x 6
// table of a phone's 1080p film takes in full decoders.
std::uint64_t TableDecodeMemory(const MachineMemory &machine);

// How a table shares its decoding.
struct TableDecodeShare {
    // The cells (in the order they joined) before this one decode every
    // picture; those from it on decode none, and the readers serve them.
    int fullDecoders = 0;
    int keyFrameReaders = 0;
};

// The largest table: 6 x 6 cells and its spare.
inline constexpr int LargestTablePipelines = 37;

// The share for a film within `roomBytes` on `cores` processors. A table
// does not know how many cells will join, so the share holds for any: when
// the room holds the largest table's full decoders, every cell decodes in
// full; else the readers (one per core, at most two) take their room and
// their cores first, and as many full decoders as the rest of both holds
// keep every picture, the first cell's at least (its preroll gave the table
// the film). A film whose cost is not known decodes in full.
TableDecodeShare ShareTableDecoding(const FilmDecodeCost &film, std::uint64_t roomBytes, int cores);
