/*
 * Ends playback when the program quits. The references of the open graphs are dropped first,
 * because only then can the wait for teardown finish; if threads are still stuck at the deadline,
 * they are listed and the process ends on the spot.
 */
#include "engine/ReleaseAtExit.h"

#include "engine/PlayerState.h"
#include "engine/media/gst/MediaTeardown.h"

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Goes from left to right, skips null references and clears each one released, so none can be
// released twice.
template <typename... Refs>
void releaseAll(Refs *&...refs)
{
    ((refs ? (refs->Release(), refs = nullptr) : nullptr), ...);
}

} // namespace

void ReleaseGraphsAtExit()
{
    // Nothing is stopped first: the last release tears each pipeline down.
    if (player.OPENED) {
        for (int i = player.ITEMS - 1; i >= 0; --i)
            releaseAll(player.pVidWin[i], player.pEvent[i], player.pControl[i], player.g_pSeek[i], player.pGraph[i]);
        player.OPENED = false;
    }
    if (player.OPENED1) {
        // The graph goes last, after the interfaces queried from it.
        releaseAll(player.pVidWin1, player.pEvent1, player.pControl1, player.g_pSeek1, player.pGraph1);
        player.OPENED1 = false;
    }
}

void EndMediaAtExit(std::chrono::milliseconds deadline)
{
    ReleaseGraphsAtExit();
    const std::vector<std::string> stuck = ShutdownMediaTeardown(deadline);
    if (stuck.empty())
        return;
    std::fprintf(stderr, "Tessaplay Devo: ending without waiting longer for the media threads; still stuck:\n");
    for (const std::string &line : stuck)
        std::fprintf(stderr, "  %s\n", line.c_str());
    // _exit does not flush stdio buffers, so text still held there would be lost.
    std::fflush(stderr);
    std::fflush(stdout);
    _exit(0);
}
