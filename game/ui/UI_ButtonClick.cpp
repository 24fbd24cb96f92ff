/*
 * Answers primary clicks with a random one-shot sound; without an audio source or clips a click
 * does nothing.
 */
#include "game/ui/UI_ButtonClick.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundClipField.h"
#include "engine/core/Random.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/PointerEventData.h"

void UI_ButtonClick::Reflect(engine::TypeBuilder<UI_ButtonClick>& t) { t.Field("_clips", &UI_ButtonClick::_clips); }

void UI_ButtonClick::Awake() {
    _audioSource = GetComponent<engine::AudioSource>();
    // Keeps the source silent at start, so that it is heard on clicks.
    if (_audioSource) _audioSource->SetPlayOnAwake(false);
}

void UI_ButtonClick::OnPointerClick(const engine::PointerEventData& eventData) {
    if (!eventData.IsPrimary() || _clips.empty() || !_audioSource) return;
    // The emptiness test above is needed here: an empty list has no valid index.
    const engine::SoundClipPtr& clip = _clips[size_t(engine::Random::Range(0, int(_clips.size())))];
    // An entry may be unset, and picking it plays nothing.
    if (clip) _audioSource->PlayOneShot(clip);
}
