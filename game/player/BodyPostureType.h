// BodyPostureType: the posture the player takes inside a hide place. Sitting
// crouches him on entry and stands him up (where there is headroom) on exit;
// Lying decides how the enemy catches a hidden player.
#pragma once

#include <cstdint>

enum class BodyPostureType : int32_t { Standing = 0, Sitting = 1, Lying = 2 };
