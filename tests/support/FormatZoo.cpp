/*
 * Builds a fixed table of film kinds and hands it out as a read-only span. An entry pairs a name
 * with a function that returns a ClipRecipe and with the size the picture should be shown at.
 * Nothing is encoded here: the recipes are plain data that MediaClips::make() turns into files.
 * The size passed to zooClip() is the size the picture is drawn at, and filters, sample aspect or
 * a rotation then change how it is stored, so the table's shown size has to agree with the
 * recipe's.
 */
#include "tests/support/FormatZoo.h"

#include "tests/support/MarkedPicture.h"

namespace {

// Every clip shows the marked picture (MarkedPicture.h), drawn at the size
// it is shown at and stored however the row says.
ClipRecipe zooClip(const char *fileName, const char *video, const char *sound, QStringList filters = {},
                   QStringList output = {}, int shownWidth = 320, int shownHeight = 240, int fps = 25)
{
    // The length stands twice on purpose: a videoSource brings its own size, rate and length,
    // while .seconds still sets the sound's length and the final cut. The recipe's width and
    // height stay at their defaults because make() does not read them when a videoSource is given.
    return {.fileName = QString::fromLatin1(fileName),
            .videoCodec = QString::fromLatin1(video),
            .audioCodec = QString::fromLatin1(sound),
            .fps = fps,
            .seconds = 2.0,
            .keyframeInterval = 12,
            .videoFilters = std::move(filters),
            .outputArgs = std::move(output),
            .videoSource = MarkedPictureSource(shownWidth, shownHeight, fps, 2.0)};
}

} // namespace

ClipRecipe InterlacedDvdVobRecipe()
{
    // The 1024 x 576 drawing is squeezed to 720 x 576 and marked with pixels of 64:45, so a player
    // widens it back: 720 * 64 / 45 = 1024.
    return zooClip("interlaced_dvd.vob", "mpeg2video", "mp2", {QStringLiteral("scale=720:576,setsar=64/45")},
                   {QStringLiteral("-flags"), QStringLiteral("+ilme+ildct"), QStringLiteral("-top"), QStringLiteral("1"),
                    QStringLiteral("-aspect"), QStringLiteral("16:9"), QStringLiteral("-b:v"), QStringLiteral("3M")},
                   1024, 576);
}

namespace {

// Stored on its side and marked with the rotation that shows it upright.
ClipRecipe rotatedClip(const char *fileName, const char *video, const char *transpose, int rotation,
                       QStringList output = {})
{
    // The picture is drawn upright at 180 x 320, and the transpose turns it into 320 x 180 for
    // storage. The direction of the turn and the rotation value must cancel out: "clock" goes with
    // 90 here and "cclock" with 270.
    ClipRecipe r = zooClip(fileName, video, "aac", {QStringLiteral("transpose=%1").arg(QLatin1String(transpose))},
                           std::move(output), 180, 320);
    // A value other than zero makes make() run ffmpeg a second time to write the tag.
    r.displayRotation = rotation;
    return r;
}

// The lambdas capture nothing, so they convert to the plain function pointer that ZooCase holds.
const ZooCase zoo[] = {
    {"InterlacedDvdVob", InterlacedDvdVobRecipe, 1024, 576},
    {"AnamorphicMp4",
     [] {
         return zooClip("anamorphic.mp4", "libx264", "aac", {QStringLiteral("scale=720:576,setsar=64/45")}, {}, 1024,
                        576);
     },
     1024, 576},
    // GStreamer reads this one's matrix as a quarter turn clockwise, the way
    // phones held upright write it; the next one turns the other way.
    {"PhoneRotatedMp4", PhoneRotatedMp4Recipe, 180, 320},
    {"RotatedOtherWayMp4", [] { return rotatedClip("rotated_other_way.mp4", "libx264", "clock", 90); }, 180, 320},
    // A phone's own film: HEVC in a QuickTime file, tagged as phones tag it,
    // held upright.
    {"PhoneHevcMov",
     [] {
         return rotatedClip("phone_hevc.mov", "libx265", "cclock", 270, {QStringLiteral("-tag:v"), QStringLiteral("hvc1")});
     },
     180, 320},
    // Ten-bit HEVC, as films copied from discs often are.
    {"Hevc10BitMkv",
     [] {
         // These output options come after the yuv420p that make() asks for by default, and ffmpeg
         // takes the later value.
         return zooClip("hevc_10bit.mkv", "libx265", "aac", {}, {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p10le")});
     },
     320, 240},
    {"Av1OpusWebm", [] { return zooClip("av1_opus.webm", "libaom-av1", "libopus"); }, 320, 240},
    {"Av1AacMp4", [] { return zooClip("av1_aac.mp4", "libaom-av1", "aac"); }, 320, 240},
    {"Qcif3gp",
     [] {
         // Stored at 176 x 144 with pixels of 12:11, it is shown 176 * 12 / 11 = 192 wide. The
         // "-ac 1" likewise overrides the two channels make() sets.
         return zooClip("qcif.3gp", "h263", "aac", {QStringLiteral("scale=176:144,setsar=12/11")},
                        {QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("8000")}, 192,
                        144, 15);
     },
     192, 144},
    {"WindowsMediaWmv", [] { return zooClip("windows_media.wmv", "wmv2", "wmav2"); }, 320, 240},
    {"WindowsMediaAsf", [] { return zooClip("windows_media.asf", "wmv2", ""); }, 320, 240},
    {"XvidAvi",
     [] { return zooClip("xvid.avi", "mpeg4", "libmp3lame", {}, {QStringLiteral("-vtag"), QStringLiteral("xvid")}); },
     320, 240},
    {"MjpegAvi",
     [] {
         return zooClip("mjpeg.avi", "mjpeg", "pcm_s16le", {}, {QStringLiteral("-pix_fmt"), QStringLiteral("yuvj420p")});
     },
     320, 240},
    {"Mpeg1Mpg", [] { return zooClip("mpeg1.mpg", "mpeg1video", "mp2"); }, 320, 240},
    {"VideoCdDat",
     [] { return zooClip("video_cd.dat", "mpeg1video", "mp2", {}, {QStringLiteral("-f"), QStringLiteral("mpeg")}); },
     320, 240},
    {"Mpeg2Vob", [] { return zooClip("mpeg2.vob", "mpeg2video", "ac3"); }, 320, 240},
    {"H264Ac3Mkv", [] { return zooClip("h264_ac3.mkv", "libx264", "ac3"); }, 320, 240},
    {"H264AacMov", [] { return zooClip("h264_aac.mov", "libx264", "aac"); }, 320, 240},
    {"FlashFlv",
     [] { return zooClip("flash.flv", "flv", "libmp3lame", {}, {QStringLiteral("-ar"), QStringLiteral("44100")}); }, 320,
     240},
    {"H264AacTs", [] { return zooClip("h264_aac.ts", "libx264", "aac"); }, 320, 240},
    {"Vp8VorbisWebm", [] { return zooClip("vp8_vorbis.webm", "libvpx", "libvorbis"); }, 320, 240},
    {"TheoraVorbisOgv", [] { return zooClip("theora_vorbis.ogv", "libtheora", "libvorbis"); }, 320, 240},
};

} // namespace

// GoogleTest finds this overload by the argument's type and prints the name in place of the
// struct's raw bytes.
void PrintTo(const ZooCase &c, std::ostream *os)
{
    *os << c.name;
}

std::span<const ZooCase> FormatZooFilms()
{
    // The span points into the static table, so it stays valid after the call.
    return zoo;
}
