/*
 * Answers how the canvas groups on and above an object affect it. The three queries share one
 * upward walk and differ only in what they gather from each live group; nothing is cached, so a
 * changed field counts at the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {

// Calls visit(group) for every live group from `object` upwards, stopping
// after a group that ignores its parents or when visit returns false.
template <typename Visit>
void ForEachGroupUpwards(const SceneObject& object, Visit visit) {
    for (const SceneTransform* t = &object.Transform(); t; t = t->Parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->Owner().GetComponents<CanvasGroup>()) {
            if (!g->IsLive()) continue;
            if (!visit(*g)) return;
            // Remembered rather than returned at once, so that other groups on this same object
            // still count before the walk ends.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1.0f;
    ForEachGroupUpwards(object, [&](const CanvasGroup& g) {
        // Clamping each factor keeps the product within 0..1: alphas 1.5 and 0.5 give 0.5, not
        // 0.75.
        a *= std::clamp(g.alpha, 0.0f, 1.0f);
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    bool allowed = true;
    // The assignment is also the visitor's result, so the first group that refuses ends the walk
    // with allowed left false.
    ForEachGroupUpwards(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
    bool allowed = true;
    ForEachGroupUpwards(object, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts; });
    return allowed;
}

}  // namespace engine
