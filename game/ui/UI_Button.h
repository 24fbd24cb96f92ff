// UI_Button: the game's clickable control with a label, an icon, a click
// sound and dimming while not interactable. A click with the primary pointer
// button while interactable plays the sound, invokes onClick (bound in the
// scene) and then raises OnClickEvent (code subscribers).
//
// Its object also carries a CanvasGroup (_canvasGroup): SetInteractable
// locks it and sets its alpha to 1 or 0.5. The designer-set IsInteractable
// is applied to the group when the button is created.
#pragma once

#include <string>

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/scene/SceneEvent.h"
#include "engine/ui/IPointerClickHandler.h"

namespace engine {
class AudioSource;
class CanvasGroup;
class Image;
class Text;
template <typename T> class TypeBuilder;
}  // namespace engine

class UI_Button : public engine::Component, public engine::IPointerClickHandler {
public:
    const char* TypeName() const override { return "UI_Button"; }
    static void Reflect(engine::TypeBuilder<UI_Button>& t);

    void SetText(const std::string& text);
    // `icon`: a sprite name.
    void SetIcon(const std::string& icon);
    void SetInteractable(bool value);
    void UpdateUI();

    bool IsInteractable() const { return _isInteractable; }

    void OnPointerClick(const engine::PointerEventData& eventData) override;

    // Invoked on every click: the scene's calls, then code listeners.
    engine::SceneEvent onClick;
    // Raised on every click, after onClick.
    engine::Event<> OnClickEvent;

protected:
    void Awake() override;
    virtual void OnClick();
    void PlaySound();
    void UpdateText();
    void UpdateIcon();

    bool _enableIcon = false;
    bool _enableText = true;
    engine::Ref<engine::Text> _tmpText;
    // Its parent object is what is shown or hidden.
    engine::Ref<engine::Image> _iconImage;
    bool _useClickSound = false;
    engine::SoundClipPtr _clickSound;
    engine::Ref<engine::AudioSource> _soundSource;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    std::string _iconSprite;
    std::string _buttonText = "Button";
    bool _isInteractable = true;
};
