/*
 * Derives from one set of shader choices the number that identifies it, the source that compiles
 * it and the name that logs show. A field added to the struct has to enter the key and the source
 * alike, or two different programs would share a key.
 */
#include "engine/render/detail/LitVariant.h"

#include <algorithm>

#include "engine/render/detail/Shaders.h"

namespace engine::detail {

// Four bits per count or mode, then one per flag: 1 directional, 4 point, 1 spot, pattern 2 and
// fog 1 give 0x12141.
uint32_t LitVariant::Key() const {
    return static_cast<uint32_t>(directional) | static_cast<uint32_t>(point) << 4 | static_cast<uint32_t>(spot) << 8 |
           static_cast<uint32_t>(pattern) << 12 | static_cast<uint32_t>(fog) << 16 | (unlit ? 1u : 0u) << 20 |
           (textured ? 1u : 0u) << 21;
}

// With cap 8, 3 points and 1 other give 4 slots; 5 points and 3 others stay at 5, the room left.
int LitVariant::PointSlots(int point, int others, int cap) {
    if (point <= 0) return 0;
    const int room = std::min(cap, MaxLights) - others;
    return std::max(point, std::min((point + 3) / 4 * 4, room));
}

std::string LitVariant::FragmentSource() const {
    auto define = [](const char* name, int value) { return std::string("#define ") + name + " " + std::to_string(value) + "\n"; };
    return "#version 330 core\n" + define("DIRECTIONAL_LIGHTS", directional) + define("POINT_LIGHTS", point) +
           define("SPOT_LIGHTS", spot) + define("LIGHT_COUNT", Lights()) + define("PATTERN", pattern) +
           define("FOG_MODE", fog) + define("UNLIT", unlit ? 1 : 0) + define("TEXTURED", textured ? 1 : 0) +
           LitFragmentBody;
}

std::string LitVariant::Name() const {
    return "lit[d" + std::to_string(directional) + " p" + std::to_string(point) + " s" + std::to_string(spot) +
           " pattern" + std::to_string(pattern) + " fog" + std::to_string(fog) + (unlit ? " unlit" : "") +
           (textured ? " textured" : "") + "]";
}

}  // namespace engine::detail
