/*
 * Turns phases and time-line states into words for the log, using each enumerator's value as the
 * index into a table of names.
 */
#include "engine/media/gst/PipelinePhase.h"

#include <cstddef>
#include <iterator>

namespace {

// Names in the order of the enumerators.
constexpr const char *PhaseNames[] = {"empty", "seeking", "landed", "data ended", "data ended while seeking",
                                      "parked", "retried"};
constexpr const char *LineNames[] = {"paused", "playing", "standing"};

// Retried is 6, so seven names must stand above; an enumerator added after it has to take its
// place here.
static_assert(std::size(PhaseNames) == static_cast<std::size_t>(PipelinePhase::Retried) + 1);
static_assert(std::size(LineNames) == static_cast<std::size_t>(PipelineLine::Standing) + 1);

template <std::size_t N>
const char *nameOf(const char *const (&names)[N], std::size_t index)
{
    // A value beyond the table gives "?" instead of a read past its end.
    return index < N ? names[index] : "?";
}

} // namespace

const char *PhaseName(PipelinePhase phase)
{
    return nameOf(PhaseNames, static_cast<std::size_t>(phase));
}

const char *LineName(PipelineLine line)
{
    return nameOf(LineNames, static_cast<std::size_t>(line));
}
