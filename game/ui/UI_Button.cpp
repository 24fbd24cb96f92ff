/*
 * Handles pointer clicks and keeps a label, an icon and the dimming in step with stored fields.
 * OnPointerClick filters the clicks and hands them to the virtual OnClick, which a subclass can
 * extend. The setters store their value first and then refresh the matching part, so UpdateUI can
 * redraw label and icon from the same fields later.
 */
#include "game/ui/UI_Button.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClipField.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"

void UI_Button::Reflect(engine::TypeBuilder<UI_Button>& t) {
    t.Field("_enableIcon", &UI_Button::_enableIcon);
    t.Field("_enableText", &UI_Button::_enableText);
    t.Field("_tmpText", &UI_Button::_tmpText);
    t.Field("_iconImage", &UI_Button::_iconImage);
    t.Field("_useClickSound", &UI_Button::_useClickSound);
    t.Field("_clickSound", &UI_Button::_clickSound);
    t.Field("_soundSource", &UI_Button::_soundSource);
    t.Field("_canvasGroup", &UI_Button::_canvasGroup);
    t.Field("_iconSprite", &UI_Button::_iconSprite);
    t.Field("_buttonText", &UI_Button::_buttonText);
    // Bound under a name without the underscore, so scene data has to use IsInteractable.
    t.Field("IsInteractable", &UI_Button::_isInteractable);
    t.Field("onClick", &UI_Button::onClick);
    t.Method("SetText", &UI_Button::SetText);
    t.Method("SetIcon", &UI_Button::SetIcon);
    t.Method("SetInteractable", &UI_Button::SetInteractable);
    t.Method("UpdateUI", &UI_Button::UpdateUI);
}

// Goes through the setter so that the group matches the scene's value from the start. Label and
// icon are not refreshed here; that takes a setter or UpdateUI.
void UI_Button::Awake() { SetInteractable(_isInteractable); }

void UI_Button::OnPointerClick(const engine::PointerEventData& eventData) {
    if (!_isInteractable || !eventData.IsPrimary()) return;
    OnClick();
}

// Does not test _isInteractable, since OnPointerClick has done so. An override that calls this
// version first, as UI_ButtonRewardedAd does, runs its own steps after the listeners.
void UI_Button::OnClick() {
    PlaySound();
    onClick.Invoke();
    OnClickEvent.Raise();
}

void UI_Button::PlaySound() {
    if (_useClickSound && _soundSource && _clickSound) _soundSource->PlayOneShot(_clickSound);
}

void UI_Button::SetText(const std::string& text) {
    _buttonText = text;
    UpdateText();
}

void UI_Button::SetIcon(const std::string& icon) {
    _iconSprite = icon;
    UpdateIcon();
}

void UI_Button::SetInteractable(bool value) {
    // Stored before the null check, so a button without a CanvasGroup still refuses clicks when
    // locked.
    _isInteractable = value;
    if (!_canvasGroup) return;
    _canvasGroup->interactable = value;
    _canvasGroup->alpha = value ? 1.0f : 0.5f;
}

void UI_Button::UpdateUI() {
    UpdateText();
    UpdateIcon();
}

void UI_Button::UpdateText() {
    if (!_tmpText) return;
    _tmpText->Owner().SetActive(_enableText);
    // A hidden label is not rewritten; _buttonText keeps the new text for the next update with
    // _enableText on.
    if (_enableText) _tmpText->SetText(_buttonText);
}

void UI_Button::UpdateIcon() {
    if (!_iconImage) return;
    engine::SceneObject* holder = _iconImage->Owner().Parent();
    // An image without a parent has its own object switched instead.
    if (!holder) holder = &_iconImage->Owner();
    holder->SetActive(_enableIcon);
    if (_enableIcon) _iconImage->sprite = _iconSprite;
}
