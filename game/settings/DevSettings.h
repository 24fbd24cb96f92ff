// DevSettings: the developer panel. Its toggles switch ghost mode directly,
// show or hide a group of developer items and a group of high-quality
// scenery; before its first frame it shows the panel's button and sets each
// toggle from the current state.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
class Toggle;
template <typename T> class TypeBuilder;
}  // namespace engine

class DevSettings : public engine::Component {
public:
    const char* TypeName() const override { return "DevSettings"; }
    static void Reflect(engine::TypeBuilder<DevSettings>& t);

    // The developer items are shown.
    bool DevItems() const { return _devItemsShown; }

    void OnDevItemsChanged(bool enabled);
    void OnHighQualityChanged(bool enabled);

protected:
    void Start() override;

private:
    engine::Ref<engine::SceneObject> _devButton;
    engine::Ref<engine::Toggle> _ghostModeToggle;
    engine::Ref<engine::Toggle> _devItemsToggle;
    engine::Ref<engine::Toggle> _highQualityToggle;
    engine::Ref<engine::SceneObject> _devItems;
    engine::Ref<engine::SceneObject> _highQuality;
    bool _devItemsShown = false;
};
