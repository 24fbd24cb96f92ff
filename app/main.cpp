// shut-in: the game's executable.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseOptions(args);
    // Errors are tested before help and version, so a bad option ends with status 2 whatever else
    // was parsed; its usage text goes to stderr, while requested help goes to stdout.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "shut-in: %s\n\n%s", parsed.error.c_str(), app::UsageText().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::printf("%s", app::UsageText().c_str());
        return 0;
    }
    if (parsed.options.version) {
        std::printf("shut-in %s\n", SHUTIN_VERSION);
        return 0;
    }
    return app::RunGame(parsed.options);
}
