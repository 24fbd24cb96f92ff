// DoorOpenAnalyticsSender: reports the first opening of one door (the
// dungeon's) once per installation, then removes itself.
#pragma once

#include "engine/core/Component.h"

class Door;

namespace engine {
template <typename T> class TypeBuilder;
}

class DoorOpenAnalyticsSender : public engine::Component {
public:
    const char* TypeName() const override { return "DoorOpenAnalyticsSender"; }
    static void Reflect(engine::TypeBuilder<DoorOpenAnalyticsSender>& t);

    // Event name, log line and preference key alike.
    static constexpr const char* Key = "door_opened_dungeon_1st";

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<Door> _door;
};
