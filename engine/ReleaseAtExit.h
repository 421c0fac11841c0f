// Releases the graphs that are still open when the message loop ends, so no
// streaming thread outlives the program's objects.
#pragma once

void ReleaseGraphsAtExit();
