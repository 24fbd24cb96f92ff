/*
 * Counts the hits on a wall and, on the last one, swaps its whole view for the broken one. Start
 * sets the unbroken picture, each Use plays a clip and takes one off the count, and the final Use
 * hands over to BreakWall, which needs the portal that Awake looked up.
 */
#include "game/world/WallBreaker.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClipField.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/OcclusionPortal.h"
#include "engine/scene/TypeBuilder.h"
#include "game/settings/Settings.h"

void WallBreaker::Reflect(engine::TypeBuilder<WallBreaker>& t) {
    t.Base<ItemBreaker>();
    t.Field("_originalView", &WallBreaker::_originalView);
    t.Field("_breakedView", &WallBreaker::_breakedView);
    t.Field("_breakClips", &WallBreaker::_breakClips);
    t.Field("_usageCount", &WallBreaker::_usageCount);
}

void WallBreaker::Awake() { _occlusionPortal = GetComponent<engine::OcclusionPortal>(); }

void WallBreaker::Start() {
    if (_originalView) _originalView->SetActive(true);
    if (_breakedView) _breakedView->SetActive(false);
}

void WallBreaker::Use(Item* item) {
    if (!_breakClips.empty()) {
        // The empty check above keeps the bound given to Random at 1 or more.
        const engine::SoundClipPtr& clip = _breakClips[size_t(engine::Random::Below(int(_breakClips.size())))];
        const float volume = Settings::Instance ? Settings::Instance->SoundVolume() : 1.0f;
        if (clip) engine::AudioSource::PlayClipAtPoint(GetRuntime(), clip, Transform().Position(), volume);
    }
    // Tested before the decrement: a count of 3 is seen as 3, 2, 1, so the third use breaks the
    // wall. Later uses see 0, -1 and so on and stop at the return below.
    const bool last = _usageCount == 1;
    --_usageCount;
    if (!last) return;
    ItemHandler::Use(item);
    OnUsed();
    BreakWall();
}

void WallBreaker::BreakWall() {
    if (_occlusionPortal) _occlusionPortal->SetOpen(true);
    if (_originalView) _originalView->SetActive(false);
    if (_breakedView) _breakedView->SetActive(true);
}
