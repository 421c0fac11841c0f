#include "engine/media/gst/RelayPlan.h"

#include <cstdlib>
#include <limits>

namespace {

bool canServe(const RelaySeek &seek, const RelaySeek &holder, std::int64_t toleranceNs)
{
    if (!holder.standsAtNs || holder.rate != seek.rate || holder.playing != seek.playing)
        return false;
    if (holder.onItsWay && seek.toTheEnd)
        return false;
    const std::int64_t off = *holder.standsAtNs - seek.targetNs;
    return off >= -toleranceNs && off <= toleranceNs;
}

} // namespace

std::vector<RelayPick> PickPipelines(const std::vector<RelaySeek> &seeks, std::int64_t toleranceNs)
{
    const std::size_t n = seeks.size();
    std::vector<RelayPick> picks(n);
    std::vector<bool> picked(n, false), given(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        std::optional<std::size_t> best;
        if (!given[i] && canServe(seeks[i], seeks[i], toleranceNs)) {
            best = i;
        } else {
            std::int64_t bestOff = std::numeric_limits<std::int64_t>::max();
            for (std::size_t j = 0; j < n; ++j) {
                if (given[j] || !canServe(seeks[i], seeks[j], toleranceNs))
                    continue;
                const std::int64_t off = std::llabs(*seeks[j].standsAtNs - seeks[i].targetNs);
                if (off < bestOff) {
                    bestOff = off;
                    best = j;
                }
            }
        }
        if (best) {
            picks[i] = {*best, true};
            picked[i] = given[*best] = true;
        }
    }
    // Seeks nobody could serve: their own pipeline if still free, else the
    // first one left.
    std::size_t next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (picked[i])
            continue;
        std::size_t from = i;
        if (given[i]) {
            while (given[next])
                ++next;
            from = next;
        }
        picks[i] = {from, false};
        given[from] = true;
    }
    return picks;
}

std::vector<std::optional<std::int64_t>> RelayStops(const std::vector<std::int64_t> &targetsNs, std::int64_t minGapNs)
{
    std::vector<std::optional<std::int64_t>> stops(targetsNs.size());
    for (std::size_t i = 0; i < targetsNs.size(); ++i) {
        for (const std::int64_t other : targetsNs) {
            if (other > targetsNs[i] + minGapNs && (!stops[i] || other < *stops[i]))
                stops[i] = other;
        }
    }
    return stops;
}
