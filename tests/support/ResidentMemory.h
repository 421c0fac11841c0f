// Whether a test can judge what the program let go of by its resident size.
// Address checking keeps freed memory in quarantine for a while, so under it
// the resident size stays up after everything was freed.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ResidentMemoryShowsWhatIsFreed = false;
#else
constexpr bool ResidentMemoryShowsWhatIsFreed = true;
#endif
