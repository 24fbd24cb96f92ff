#include <gtest/gtest.h>

#include "app/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "game/GameTypes.h"

// Engine and game types share one registry: no name may be taken twice.
TEST(Types, EngineAndGameRegisterWithoutClashes) {
    engine::LogCapture log;
    engine::TypeRegistry types;
    app::RegisterEngineTypes(types);
    RegisterGameTypes(types);
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
    for (const char* name : {"Player", "Door", "Enemy", "GameLogic", "Settings", "AdsMain", "UI_Button", "Image",
                             "CharacterController", "Animator"})
        EXPECT_NE(types.Find(name), nullptr) << name;
}
