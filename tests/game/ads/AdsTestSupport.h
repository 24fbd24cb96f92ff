// Shared by the ads, UI and analytics-manager tests: a runtime with its
// services on a temporary data directory and a tween manager, analytics
// recorded in memory, and a way to let real time pass frame by frame.
#pragma once

#include <filesystem>
#include <memory>
#include <utility>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "game/ads/AdsMain.h"
#include "game/ads/AdsTypes.h"
#include "game/ads/IAdsMediator.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/ui/GameUiTypes.h"
#include "game/ui/PopUpEnabler.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/analytics/EventRecorder.h"

namespace adstest {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        _path = std::filesystem::temp_directory_path() /
                ("shutin-ads-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Analytics recorded in memory, the recent list emptied.
inline void StartAnalyticsInMemory() {
    if (!sdk::analytics::AnalyticsService::IsStarted()) {
        sdk::analytics::EventRecorder::Settings settings;
        settings.sessionId = "test";
        sdk::analytics::AnalyticsService::Start(settings);
    }
    sdk::analytics::AnalyticsService::Recorder()->ClearRecentEvents();
}

// A new in-memory recorder: no events and no user properties yet.
inline void FreshAnalytics() {
    sdk::analytics::AnalyticsService::Stop();
    StartAnalyticsInMemory();
}

inline std::optional<std::string> UserProperty(const std::string& name) {
    return sdk::analytics::AnalyticsService::Recorder()->UserProperty(name);
}

inline std::vector<sdk::analytics::RecordedEvent> RecordedEvents() {
    return sdk::analytics::AnalyticsService::Recorder()->RecentEvents();
}

inline std::vector<std::string> RecordedNames() {
    std::vector<std::string> names;
    for (const auto& e : RecordedEvents()) names.push_back(e.name);
    return names;
}

// Writes designer-set fields as the scene loader does: through the type
// registry, from JSON; {"ref": "Name"} names an object of the runtime.
class Fields {
public:
    explicit Fields(engine::Runtime& runtime) : _runtime(runtime) {
        engine::RegisterUiTypes(_registry);
        RegisterAdsTypes(_registry);
        RegisterGameUiTypes(_registry);
        RegisterAnalyticsManagerTypes(_registry);
    }
    void Set(engine::Component& component, const std::string& field, const engine::Json& value) {
        const engine::TypeInfo* type = _registry.TypeOf(component);
        ASSERT_NE(type, nullptr) << "unregistered component on " << component.Owner().Name();
        const engine::FieldInfo* info = type->FindField(field);
        ASSERT_NE(info, nullptr) << type->name << " has no field " << field;
        engine::FieldReadContext context(
            _registry, [this](const std::string& id) { return _runtime.FindObject(id, true); });
        try {
            info->read(component, value, context);
        } catch (const engine::FieldError& e) {
            FAIL() << type->name << "." << field << ": " << e.what();
        }
        engine::FieldLocation where;
        std::string reason;
        EXPECT_TRUE(context.RunDeferred(where, reason)) << type->name << "." << field << ": " << reason;
    }
    engine::TypeRegistry& Registry() { return _registry; }

private:
    engine::Runtime& _runtime;
    engine::TypeRegistry _registry;
};

inline engine::Json Ref(const std::string& name) { return engine::Json{{"ref", name}}; }

using Calls = std::vector<std::string>;

// A back end that answers as scripted and writes down what it was asked.
class ScriptedMediator : public IAdsMediator {
public:
    bool interstitialReady = true;
    bool rewardedReady = true;
    Calls calls;
    // Also told every call; outlives the back end.
    std::shared_ptr<Calls> sink = std::make_shared<Calls>();

    void ApplicationPaused(bool isPaused) override { Record(isPaused ? "Paused" : "Resumed"); }
    void Init() override { Record("Init"); }
    void ShowBanner(const std::string& placement) override { Record("ShowBanner " + placement); }
    void ShowInterstitial(const std::string& placement) override { Record("ShowInterstitial " + placement); }
    void ShowRewarded(const std::string& placement) override { Record("ShowRewarded " + placement); }
    void HideBanner() override { Record("HideBanner"); }
    void DestroyBanner() override { Record("DestroyBanner"); }
    bool IsInterstitialReady() override { return interstitialReady; }
    bool IsRewardedReady() override { return rewardedReady; }

    Calls Take() { return std::exchange(calls, {}); }

private:
    void Record(const std::string& call) {
        calls.push_back(call);
        sink->push_back(call);
    }
};

// A runtime as the main scene's services see it.
struct World {
    TempDir dir;
    engine::Runtime runtime;
    engine::Services* services;
    engine::TweenManager* tweens;

    World()
        : services(runtime.AddModule<engine::Services>(dir.Path(), std::filesystem::path())),
          tweens(runtime.AddModule<engine::TweenManager>()) {
        StartAnalyticsInMemory();
    }

    // Runs frames of `step` real seconds until `seconds` have passed.
    void Advance(double seconds, float step = 0.25f) {
        for (double t = 0; t < seconds - 1e-6; t += step) runtime.Frame(step);
    }
    double Now() const { return runtime.Time().UnscaledTimeSinceStart(); }
};

}  // namespace adstest
