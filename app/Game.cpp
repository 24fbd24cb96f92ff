#include "app/Game.h"

#include <cstdio>

#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace app {

int RunGame(const Options& options) {
    if (options.seed) engine::Random::Seed(*options.seed);
    engine::Runtime runtime;
    engine::Log::Info("Shut In " SHUTIN_VERSION);
    if (!options.headless) engine::Log::Info("No window backend yet: running headless");
    engine::FixedStepDriver driver(runtime);
    const int64_t frames = options.frames > 0 ? options.frames : 600;
    driver.Run(frames);
    std::printf("ran %lld frames, %.2f s of game time\n", static_cast<long long>(runtime.Time().FrameCount()),
                runtime.Time().TimeSinceStart());
    return 0;
}

}  // namespace app
