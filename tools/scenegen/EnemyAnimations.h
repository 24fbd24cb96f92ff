// The enemy's animator graph and clips, generated like the scenes:
// content/animators/enemy.json and content/animations/enemy_*.json.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace scenegen {

// (path relative to the content directory, file text) for each file.
std::vector<std::pair<std::string, std::string>> BuildEnemyAnimations();

}  // namespace scenegen
