// A component that writes each lifecycle call into a shared journal, so tests
// can compare the order of calls with a table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace test {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    Recorder(Journal& journal, std::string tag) : _journal(journal), _tag(std::move(tag)) {}

    // Optional hooks run inside a callback (structural changes during iteration).
    std::function<void()> onAwake, onEnable, onDisable, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDestroy;
    int updates = 0;
    int fixedUpdates = 0;

protected:
    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void Start() override { Note("Start", onStart); }
    void Update() override {
        ++updates;
        Note("Update", onUpdate);
    }
    void FixedUpdate() override {
        ++fixedUpdates;
        Note("FixedUpdate", onFixedUpdate);
    }
    void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override { _journal.push_back(_tag + ".Pause" + (paused ? "1" : "0")); }

private:
    void Note(const char* what, const std::function<void()>& hook) {
        _journal.push_back(_tag + "." + what);
        if (hook) hook();
    }
    Journal& _journal;
    std::string _tag;
};

// Keeps only the journal entries whose event name is in `keep`.
inline Journal Only(const Journal& j, const std::vector<std::string>& keep) {
    Journal out;
    for (const auto& e : j) {
        const std::string ev = e.substr(e.find('.') + 1);
        for (const auto& k : keep)
            if (ev == k) out.push_back(e);
    }
    return out;
}

}  // namespace test
