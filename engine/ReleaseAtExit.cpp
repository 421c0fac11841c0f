#include "engine/ReleaseAtExit.h"

#include "engine/PlayerState.h"

namespace {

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
        releaseAll(player.pVidWin1, player.pEvent1, player.pControl1, player.g_pSeek1, player.pGraph1);
        player.OPENED1 = false;
    }
}
