// AudioMixer: named groups that sources send their sound to, each with a
// volume in decibels, and the exposed parameters that set those volumes.
//
// Groups form a tree under "Master": a group's gain is 10^(dB/20) times its
// parent's gain, so turning "Master" down turns everything down. The default
// mixer has the groups Master, Music, SFX and Ads (the last three children of
// Master) and exposes one parameter per group:
//     MasterVolume -> Master, MusicVolume -> Music, SoundVolume -> SFX,
//     AdsVolume -> Ads.
// Other layouts are built with AddGroup and ExposeParameter.
//
// Decibels are clamped to [-80, +20]; -80 dB or less is silence (gain 0),
// as the settings screen expects when a slider is at 0. An unknown group or
// parameter is refused (false), never created on the fly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioMixer {
public:
    static constexpr float MinDecibels = -80.0f;
    static constexpr float MaxDecibels = 20.0f;
    static constexpr const char* MasterGroup = "Master";

    // The default layout (see above).
    AudioMixer();
    // Only a "Master" group and no exposed parameter; build the rest with
    // AddGroup and ExposeParameter.
    static AudioMixer Empty();

    // Adds a group under `parent` at 0 dB. False (logged) when the name is
    // taken or empty, or the parent is unknown.
    bool AddGroup(const std::string& name, const std::string& parent = MasterGroup);
    // Makes `group`'s volume settable as the parameter `parameter`. False
    // (logged) when the parameter exists or the group is unknown.
    bool ExposeParameter(const std::string& parameter, const std::string& group);

    // Sets an exposed parameter in decibels (clamped). False for an unknown name.
    bool SetFloat(const std::string& parameter, float decibels);
    // Reads an exposed parameter in decibels into *decibels. False (and
    // *decibels untouched) for an unknown name.
    bool GetFloat(const std::string& parameter, float* decibels) const;

    bool HasGroup(const std::string& group) const { return Find(group) >= 0; }
    std::vector<std::string> GroupNames() const;
    // The linear gain of a group including its ancestors; an empty name means
    // Master. Returns -1 for an unknown group.
    float GroupGain(const std::string& group) const;

    // 10^(dB/20), and 0 at or below MinDecibels.
    static float DecibelsToGain(float decibels);

    // Changes whenever any gain may have changed (cheap change detection).
    uint64_t Version() const { return _version; }

private:
    struct Group {
        std::string name;
        int parent = -1;
        float decibels = 0.0f;
    };
    struct Parameter {
        std::string name;
        int group = 0;
    };
    explicit AudioMixer(bool withDefaults);
    int Find(const std::string& group) const;
    const Parameter* FindParameter(const std::string& name) const;

    std::vector<Group> _groups;
    std::vector<Parameter> _parameters;
    uint64_t _version = 1;
};

}  // namespace engine
