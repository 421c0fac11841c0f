// How a table shares its decoding: every cell decodes in full while the
// table's share of the machine's memory holds the largest table's full
// decoders; otherwise the key-frame readers take their room and their cores
// first and the full decoders what is left, the first cell's at least.
#include "engine/media/gst/DecodeBudget.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

// A decoded 4:2:0 picture: 1.5 samples a pixel, two bytes each above 8 bits.
FilmDecodeCost Film(std::uint64_t width, std::uint64_t height, int bitDepth, const char *codec)
{
    const std::uint64_t bytesPerSample = bitDepth > 8 ? 2 : 1;
    return {width * height * 3 / 2 * bytesPerSample, PicturesHeldByCodec(codec)};
}

const MachineMemory Workstation{23 * GiB, 20 * GiB};
const MachineMemory Desktop{8 * GiB, 6 * GiB};
const MachineMemory BusyWorkstation{23 * GiB, 1 * GiB};

TEST(DecodeBudget, TheTablesShareOfTheMachine)
{
    EXPECT_EQ(2 * GiB, TableDecodeMemory(Workstation)) << "capped";
    EXPECT_EQ(1 * GiB, TableDecodeMemory(Desktop)) << "an eighth";
    EXPECT_EQ(512 * MiB, TableDecodeMemory(BusyWorkstation)) << "half of what is free";
    EXPECT_EQ(0u, TableDecodeMemory(MachineMemory{})) << "no figures: nothing";
}

TEST(DecodeBudget, KeepsTheFullDecodersTheMemoryHolds)
{
    const FilmDecodeCost light = Film(1280, 720, 8, "video/x-h264");
    const FilmDecodeCost phone = Film(1920, 1080, 8, "video/x-h264");
    const FilmDecodeCost camera = Film(3840, 2160, 10, "video/x-h265");
    const struct {
        const char *name;
        FilmDecodeCost film;
        MachineMemory machine;
        int cores;
        TableDecodeShare expected;
    } cases[] = {
        // 37 full decoders of a phone's 1080p take 1.8 GB: every cell.
        {"phone film", phone, Workstation, 2, {LargestTablePipelines, 0}},
        {"light film", light, Workstation, 2, {LargestTablePipelines, 0}},
        // Two readers of 4K Main10 take 0.55 GB, each full decoder 0.4 GB;
        // on two cores the readers take both.
        {"camera film", camera, Workstation, 2, {1, 2}},
        {"camera film on one core", camera, Workstation, 1, {1, 1}},
        {"camera film on four cores", camera, Workstation, 4, {2, 2}},
        {"camera film on many cores", camera, Workstation, 16, {4, 2}},
        {"camera film on a desktop", camera, Desktop, 16, {1, 2}},
        // No room even for the readers: the first cell keeps its decoder.
        {"camera film on a busy machine", camera, BusyWorkstation, 16, {1, 2}},
        // The same picture at 8 bits takes half the memory.
        {"camera film at 8 bits", Film(3840, 2160, 8, "video/x-h265"), Workstation, 16, {9, 2}},
        {"phone film on a desktop", phone, Desktop, 2, {1, 2}},
        {"phone film on a desktop of many cores", phone, Desktop, 32, {20, 2}},
        // Fewer references: a DVD's MPEG-2 fits every cell anywhere.
        {"DVD", Film(720, 576, 8, "video/mpeg"), Desktop, 2, {LargestTablePipelines, 0}},
        {"cost not known", FilmDecodeCost{}, BusyWorkstation, 2, {LargestTablePipelines, 0}},
        {"no cores told", camera, Workstation, 0, {1, 1}},
    };
    for (const auto &c : cases) {
        const TableDecodeShare share = ShareTableDecoding(c.film, TableDecodeMemory(c.machine), c.cores);
        EXPECT_EQ(c.expected.fullDecoders, share.fullDecoders) << c.name;
        EXPECT_EQ(c.expected.keyFrameReaders, share.keyFrameReaders) << c.name;
    }
}

} // namespace
