/*
 * Turns the ring buffer's negotiated format into the numbers a playback stream is opened with. The
 * sample format, the channel count and the rate are checked first, and each refusal returns before
 * the ring buffer's spec is changed, though the request may be partly filled by then. The channel
 * layout is then translated position by position. Last, the segment size and count are written
 * back to the spec and the server's buffer sizes are derived from them, so both sides work with
 * the same amounts.
 */
#include "engine/media/pulse/ServerStreamFormat.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr int MostChannels = 8;
constexpr gint LeastSegments = 2;

// Only the default branch uses the index: it gives unnamed channels distinct positions, so channel
// 3 becomes AUX3. Both low-frequency positions fold into the server's single one.
pa_channel_position_t ServerPosition(GstAudioChannelPosition position, int index)
{
    switch (position) {
    case GST_AUDIO_CHANNEL_POSITION_MONO:
        return PA_CHANNEL_POSITION_MONO;
    case GST_AUDIO_CHANNEL_POSITION_FRONT_LEFT:
        return PA_CHANNEL_POSITION_FRONT_LEFT;
    case GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT:
        return PA_CHANNEL_POSITION_FRONT_RIGHT;
    case GST_AUDIO_CHANNEL_POSITION_FRONT_CENTER:
        return PA_CHANNEL_POSITION_FRONT_CENTER;
    case GST_AUDIO_CHANNEL_POSITION_LFE1:
    case GST_AUDIO_CHANNEL_POSITION_LFE2:
        return PA_CHANNEL_POSITION_LFE;
    case GST_AUDIO_CHANNEL_POSITION_REAR_LEFT:
        return PA_CHANNEL_POSITION_REAR_LEFT;
    case GST_AUDIO_CHANNEL_POSITION_REAR_RIGHT:
        return PA_CHANNEL_POSITION_REAR_RIGHT;
    case GST_AUDIO_CHANNEL_POSITION_REAR_CENTER:
        return PA_CHANNEL_POSITION_REAR_CENTER;
    case GST_AUDIO_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
        return PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER;
    case GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
        return PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER;
    case GST_AUDIO_CHANNEL_POSITION_SIDE_LEFT:
        return PA_CHANNEL_POSITION_SIDE_LEFT;
    case GST_AUDIO_CHANNEL_POSITION_SIDE_RIGHT:
        return PA_CHANNEL_POSITION_SIDE_RIGHT;
    default:
        // Positions the server has no name for play on auxiliary channels.
        return static_cast<pa_channel_position_t>(PA_CHANNEL_POSITION_AUX0 + index);
    }
}

std::uint32_t ClampToU32(gint64 bytes)
{
    return static_cast<std::uint32_t>(std::clamp<gint64>(bytes, 0, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

bool DescribeServerStream(GstAudioRingBufferSpec *spec, PlaybackRequest *request)
{
    const GstAudioInfo &info = spec->info;
    switch (GST_AUDIO_INFO_FORMAT(&info)) {
    case GST_AUDIO_FORMAT_S16LE:
        request->sample.format = PA_SAMPLE_S16LE;
        break;
    case GST_AUDIO_FORMAT_F32LE:
        request->sample.format = PA_SAMPLE_FLOAT32LE;
        break;
    default:
        return false;
    }
    const int channels = GST_AUDIO_INFO_CHANNELS(&info);
    const int rate = GST_AUDIO_INFO_RATE(&info);
    const int frameBytes = GST_AUDIO_INFO_BPF(&info);
    if (channels < 1 || channels > MostChannels || rate <= 0 || frameBytes <= 0)
        return false;
    request->sample.rate = static_cast<std::uint32_t>(rate);
    request->sample.channels = static_cast<std::uint8_t>(channels);
    if (!pa_sample_spec_valid(&request->sample))
        return false;

    pa_channel_map_init(&request->channels);
    request->channels.channels = static_cast<std::uint8_t>(channels);
    for (int i = 0; i < channels; ++i)
        request->channels.map[i] = ServerPosition(info.position[i], i);
    // A map the library rejects is replaced by its default layout for this channel count, so an
    // odd layout alone never refuses the stream.
    if (!pa_channel_map_valid(&request->channels))
        pa_channel_map_init_extend(&request->channels, static_cast<unsigned>(channels), PA_CHANNEL_MAP_DEFAULT);

    // One segment per latency time, a buffer time's worth of segments, both
    // in whole frames; the server keeps the whole buffer and asks for more
    // one segment at a time.
    const gint64 segmentFrames =
        std::max<gint64>(1, gst_util_uint64_scale_int(std::max<gint64>(spec->latency_time, 0), rate, 1000000));
    // Half of the gint range is the ceiling so that at least two segments still fit below in a
    // gint total. For 40000 us at 48000 Hz with 4-byte frames, 1920 frames give 7680 bytes. Since
    // at least one frame is asked for, the size stays above zero after rounding down and can be
    // divided by.
    const gint64 segmentBytes = std::min<gint64>(segmentFrames * frameBytes, std::numeric_limits<gint>::max() / 2);
    spec->segsize = static_cast<gint>(segmentBytes - segmentBytes % frameBytes);
    // Without a latency time there is nothing to divide by, so the minimum count is used. A buffer
    // time of 200000 us over 40000 us gives 5 segments; a quotient below two is raised to two.
    const gint64 segments = spec->latency_time > 0 ? spec->buffer_time / spec->latency_time : LeastSegments;
    spec->segtotal = static_cast<gint>(std::clamp<gint64>(segments, LeastSegments, std::numeric_limits<gint>::max() / spec->segsize));

    // The value -1 leaves a field to the server's own default. Only the target length and the
    // request size are set here, 38400 and 7680 bytes in the example above.
    request->buffer.maxlength = static_cast<std::uint32_t>(-1);
    request->buffer.tlength = ClampToU32(static_cast<gint64>(spec->segsize) * spec->segtotal);
    request->buffer.prebuf = static_cast<std::uint32_t>(-1);
    request->buffer.minreq = ClampToU32(spec->segsize);
    request->buffer.fragsize = static_cast<std::uint32_t>(-1);
    return true;
}
