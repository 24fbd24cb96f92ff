// Starting the game from parsed options: services, the runtime and its
// modules, the first scene, and the frame loop (windowed or headless).
#pragma once

#include "app/Options.h"

namespace app {

// Runs until the player quits (or the requested frames ran); returns the exit code.
int RunGame(const Options& options);

}  // namespace app
