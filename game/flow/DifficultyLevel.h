// DifficultyLevel: the values of one difficulty level, copied wherever they
// are used (the enemy takes Speed and SeeingDistance when it starts, a new
// game logs LevelName).
#pragma once

#include <string>
#include <utility>

struct DifficultyLevel {
    // The level's fixed English name; also the value logged with a new game.
    std::string LevelName;
    // Localization term of the rules text shown in the menu.
    std::string DifficultyRules;
    // The enemy's walking speed, units per second.
    float Speed = 0.0f;
    // Length of the enemy's sight ray.
    float SeeingDistance = 0.0f;
    // Carried with the level; the enemy hears every noise wherever it is.
    float HearingDistance = 0.0f;

    DifficultyLevel() = default;
    DifficultyLevel(std::string levelName, std::string difficultyRules, float speed, float seeingDistance,
                    float hearingDistance)
        : LevelName(std::move(levelName)),
          DifficultyRules(std::move(difficultyRules)),
          Speed(speed),
          SeeingDistance(seeingDistance),
          HearingDistance(hearingDistance) {}
};
