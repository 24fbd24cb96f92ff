/*
 * Keeps volume groups in a flat vector where each group stores its parent's index, and computes a
 * group's gain by walking those indices up to Master. Exposed parameters are names bound to a
 * group index; SetFloat and GetFloat go through them. Groups are only ever appended, so stored
 * indices stay valid.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

AudioMixer::AudioMixer() : AudioMixer(true) {}

AudioMixer::AudioMixer(bool withDefaults) {
    // Master must be entry 0 with parent -1: GroupGain uses index 0 for an empty name and stops
    // its walk at -1. A new group needs an existing parent, so the tree cannot contain a cycle.
    _groups.push_back({MasterGroup, -1, 0.0f});
    if (!withDefaults) return;
    // Groups come before parameters because ExposeParameter refuses an unknown group.
    for (const char* g : {"Music", "SFX", "Ads"}) AddGroup(g);
    ExposeParameter("MasterVolume", MasterGroup);
    ExposeParameter("MusicVolume", "Music");
    ExposeParameter("SoundVolume", "SFX");
    ExposeParameter("AdsVolume", "Ads");
}

AudioMixer AudioMixer::Empty() { return AudioMixer(false); }

bool AudioMixer::AddGroup(const std::string& name, const std::string& parent) {
    const int p = Find(parent);
    if (name.empty() || Find(name) >= 0 || p < 0) {
        Log::Error("AudioMixer: cannot add group '" + name + "' under '" + parent +
                   "' (name empty or taken, or parent unknown)");
        return false;
    }
    _groups.push_back({name, p, 0.0f});
    ++_version;
    return true;
}

bool AudioMixer::ExposeParameter(const std::string& parameter, const std::string& group) {
    const int g = Find(group);
    if (parameter.empty() || FindParameter(parameter) || g < 0) {
        Log::Error("AudioMixer: cannot expose '" + parameter + "' for group '" + group +
                   "' (name empty or taken, or group unknown)");
        return false;
    }
    _parameters.push_back({parameter, g});
    return true;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    const Parameter* p = FindParameter(parameter);
    if (!p) return false;
    // std::clamp would let NaN through, so it is turned into silence first.
    if (std::isnan(decibels)) decibels = MinDecibels;
    _groups[size_t(p->group)].decibels = std::clamp(decibels, MinDecibels, MaxDecibels);
    ++_version;
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float* decibels) const {
    const Parameter* p = FindParameter(parameter);
    if (!p) return false;
    if (decibels) *decibels = _groups[size_t(p->group)].decibels;
    return true;
}

std::vector<std::string> AudioMixer::GroupNames() const {
    std::vector<std::string> names;
    for (const Group& g : _groups) names.push_back(g.name);
    return names;
}

float AudioMixer::GroupGain(const std::string& group) const {
    int g = group.empty() ? 0 : Find(group);
    if (g < 0) return -1.0f;
    float gain = 1.0f;
    // Gains multiply up the tree: a group at -20 dB under Master at -20 dB gives 0.1 x 0.1 = 0.01,
    // and one silent ancestor makes the result 0.
    for (; g >= 0; g = _groups[size_t(g)].parent) gain *= DecibelsToGain(_groups[size_t(g)].decibels);
    return gain;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // The negated test also sends NaN to silence.
    if (!(decibels > MinDecibels)) return 0.0f;
    return std::pow(10.0f, std::min(decibels, MaxDecibels) / 20.0f);
}

int AudioMixer::Find(const std::string& group) const {
    for (size_t i = 0; i < _groups.size(); ++i)
        if (_groups[i].name == group) return int(i);
    return -1;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(const std::string& name) const {
    for (const Parameter& p : _parameters)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace engine
