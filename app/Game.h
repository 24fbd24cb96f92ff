// Starting the game from parsed options: services, the runtime and its
// modules, the first scene, and the frame loop (windowed or headless).
#pragma once

#include "app/Options.h"

namespace app {

// Exit codes: 0 done, 1 the game could not run, 2 a malformed option or
// scenario file, kExitAlreadyRunning another instance holds the data directory.
inline constexpr int kExitAlreadyRunning = 3;

// Runs until the player quits (or the requested frames ran); returns the exit code.
int RunGame(const Options& options);

}  // namespace app
