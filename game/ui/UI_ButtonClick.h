// UI_ButtonClick: plays one of its clips, picked at random, on its object's
// audio source whenever the object is clicked with the primary pointer button.
#pragma once

#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/ui/IPointerClickHandler.h"

namespace engine {
class AudioSource;
template <typename T> class TypeBuilder;
}  // namespace engine

class UI_ButtonClick : public engine::Component, public engine::IPointerClickHandler {
public:
    const char* TypeName() const override { return "UI_ButtonClick"; }
    static void Reflect(engine::TypeBuilder<UI_ButtonClick>& t);

    void OnPointerClick(const engine::PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    std::vector<engine::SoundClipPtr> _clips;
    engine::AudioSource* _audioSource = nullptr;  // on this object
};
