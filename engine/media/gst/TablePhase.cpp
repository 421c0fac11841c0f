/*
 * Gives a table phase its log text, using the enumerator's value as the array index and "?" for a
 * value past the end.
 */
#include "engine/media/gst/TablePhase.h"

#include <cstddef>
#include <iterator>

namespace {

// Names in the order of the enumerators.
constexpr const char *Names[] = {"idle",    "seeking",      "landing",      "landing on key frames",
                                 "playing", "at the stops", "stops let go", "looping"};

// Stops the build when a phase is added before Looping without a name.
static_assert(std::size(Names) == static_cast<std::size_t>(TablePhase::Looping) + 1);

} // namespace

const char *TablePhaseName(TablePhase phase)
{
    const auto index = static_cast<std::size_t>(phase);
    return index < std::size(Names) ? Names[index] : "?";
}
