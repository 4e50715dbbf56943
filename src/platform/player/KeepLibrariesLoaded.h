#pragma once

namespace rubble {

/// In a build with the leak checker, marks every shared library loaded so far as never to be
/// unloaded. The GL library lets go of the GPU driver at exit, before the leak check runs; the
/// driver's own allocations would then show as an unknown module that no suppression can name.
/// Kept loaded, they are named by library and suppressed, and a leak of the game's still fails.
/// Elsewhere it does nothing.
void KeepLibrariesLoadedForLeakCheck();

}  // namespace rubble
