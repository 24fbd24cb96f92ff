// WallBreaker: a wall smashed with a tool in several hits. Every hit plays a
// break sound; the hit that finds the count at 1 breaks the wall: the handler
// is used, the broken view replaces the whole one and the room behind is
// drawn again (occlusion portal opened). Until then the wall stays locked, so
// every hit is a successful use.
#pragma once

#include <vector>

#include "engine/audio/SoundClip.h"
#include "game/world/ItemBreaker.h"

namespace engine {
class OcclusionPortal;
class SceneObject;
}  // namespace engine

class WallBreaker : public ItemBreaker {
public:
    const char* TypeName() const override { return "WallBreaker"; }
    static void Reflect(engine::TypeBuilder<WallBreaker>& t);

    int UsageCount() const { return _usageCount; }

protected:
    void Awake() override;
    void Start() override;
    void Use(Item* item) override;

private:
    void BreakWall();

    engine::Ref<engine::SceneObject> _originalView;
    engine::Ref<engine::SceneObject> _breakedView;
    std::vector<engine::SoundClipPtr> _breakClips;
    engine::OcclusionPortal* _occlusionPortal = nullptr;  // on the same object, may be absent
    int _usageCount = 3;
};
