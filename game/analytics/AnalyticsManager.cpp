/*
 * Keeps one analytics record in memory and writes it back whole after changes. Awake loads it, so
 * its values can be read before Init; Init then counts the session, registers a new player, saves
 * and starts the two endless tick routines. The minute tick advances the playtime, against which
 * TryAskRateUs compares its threshold. The rate-us answers update the same record or only report
 * an event. Pausing and disabling save only after Init has run.
 */
#include "game/analytics/AnalyticsManager.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Services.h"
#include "game/analytics/Analytics.h"
#include "game/analytics/AnalyticsConsts.h"
#include "game/analytics/RemoteConfigVariables.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/ui/GameLinks.h"
#include "game/ui/PopUpEnabler.h"

namespace {

// The record keeps whole seconds, so the finer system clock value is rounded down to fit its type.
AnalyticsData::DateTime UtcNow() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

}  // namespace

void AnalyticsManager::Reflect(engine::TypeBuilder<AnalyticsManager>& t) {
    t.Method("Init", &AnalyticsManager::Init);
    t.Method("OnStartNewGame", &AnalyticsManager::OnStartNewGame);
    t.Method("OnGameOver", &AnalyticsManager::OnGameOver);
    t.Method("TryAskRateUs", &AnalyticsManager::TryAskRateUs);
    t.Method("OnClickRateUs", &AnalyticsManager::OnClickRateUs);
    t.Method("OnClickRateUsButton", &AnalyticsManager::OnClickRateUsButton);
    t.Method("OnClickRateUsLater", &AnalyticsManager::OnClickRateUsLater);
}

void RegisterAnalyticsManagerTypes(engine::TypeRegistry& registry) {
    registry.Register<AnalyticsManager>("AnalyticsManager");
}

void AnalyticsManager::Awake() {
    Instance = this;
    Load();
}

// A stored record the save package could not read comes back as the
// default (it kept the file aside and said so). In one it could read, each
// member that reads well is kept and each other takes its default; the file
// as it was is then kept aside, with one line naming it and those members.
void AnalyticsManager::Load() {
    const AnalyticsData defaults;
    engine::SaveGame& saves = engine::Services::Of(GetRuntime()).Saves();
    // The encode flag must be the same here and in Save(), as both work on the same stored record.
    const nlohmann::json stored = saves.Load(SaveId, defaults.ToJson(), _encodeData);
    std::vector<std::string> unusable;
    _analyticsData = AnalyticsData::FromJson(stored, &unusable).value_or(defaults);
    if (unusable.empty()) return;
    std::string members;
    // Joins the entries with commas, for example "IsRated (not true or false), SessionCount (not a
    // whole number)".
    for (const std::string& m : unusable) members += (members.empty() ? "" : ", ") + m;
    // This has to come before any Save(), which would replace the stored record with the repaired
    // one and lose the original values.
    saves.KeepCopyAside(SaveId, "holds an analytics record with unusable members: " + members +
                                    "; they take their defaults, the other members are kept");
}

void AnalyticsManager::Save() {
    engine::Services::Of(GetRuntime()).Saves().Save(SaveId, _analyticsData.ToJson(), _encodeData);
}

void AnalyticsManager::Init() {
    // A second run would count another session and start a second pair of ticks, so playtime would
    // grow twice as fast.
    if (_initialized) return;
    _initialized = true;
    NewSession();
    SendAnalyticsAtStart();
    // Saved after both steps, so the new session count and a first registration are stored
    // together.
    Save();
    StartRoutine(SecondTick());
    StartRoutine(MinuteTick());
}

void AnalyticsManager::NewSession() {
    _analyticsData.SessionCount = AnalyticsData::SaturatingAdd(_analyticsData.SessionCount, 1);
    Analytics::SetUserProperty(AnalyticsConsts::User_SessionCount, int32_t(_analyticsData.SessionCount));
}

// Registers the player on his first counted start; from the day after, the
// whole days since registration are reported.
void AnalyticsManager::SendAnalyticsAtStart() {
    const AnalyticsData::DateTime now = UtcNow();
    // The minimum date marks an unregistered player. It is also what a record has when its date
    // was missing or unreadable, so such a player is registered anew.
    if (_analyticsData.RegistrationDay == AnalyticsData::MinDateTime()) {
        _isFirstOpen = true;
        _analyticsData.RegistrationDay = now;
        Analytics::SetUserProperty(AnalyticsConsts::User_RegistrationDay,
                                   FormatRegistrationDay(_analyticsData.RegistrationDay));
        // Replaces the default threshold of 5, so a newly registered player is first asked at 60
        // minutes of playtime.
        _analyticsData.NextTimeToAskRateUs = 60;
    }
    // Counts full 24-hour spans, not calendar days: registered at 23:00 and back at 10:00 the next
    // morning gives 0, and nothing is sent. A clock set back before the registration gives a
    // negative number, which is not sent either.
    const auto days = std::chrono::floor<std::chrono::days>(now - _analyticsData.RegistrationDay).count();
    if (days >= 1) Analytics::SetUserProperty(AnalyticsConsts::User_DaysInGame, int32_t(days));
}

void AnalyticsManager::SendAnalyticsOnExit() {
    Analytics::LogEvent(AnalyticsConsts::Event_AppQuit, int32_t(_analyticsData.TotalPlaytime));
}

engine::Routine AnalyticsManager::SecondTick() {
    const engine::WaitSeconds second(1.0f);
    for (;;) {
        // Waiting comes first, so the first event is raised a second after the routine starts, not
        // at once.
        co_await second;
        SecondTickedEvent.Raise();
    }
}

engine::Routine AnalyticsManager::MinuteTick() {
    for (;;) {
        // Only completed minutes count: a remainder, such as the last 40 seconds of a session, is
        // not carried over to the next one.
        co_await engine::WaitSeconds(60.0f);
        _analyticsData.TotalPlaytime = AnalyticsData::SaturatingAdd(_analyticsData.TotalPlaytime, 1);
        Analytics::LogEvent(AnalyticsConsts::Event_TotalPlaytime, int32_t(_analyticsData.TotalPlaytime));
        Analytics::SetUserProperty(AnalyticsConsts::User_TotalPlaytime, int32_t(_analyticsData.TotalPlaytime));
        // Integer division reports completed hours: 119 minutes give 1, 120 give 2.
        Analytics::SetUserProperty(AnalyticsConsts::User_TotalPlaytime_Hours,
                                   int32_t(_analyticsData.TotalPlaytime / 60));
        Save();
        // Raised last, so handlers already see the new total, and it has been saved.
        MinuteTickedEvent.Raise();
    }
}

void AnalyticsManager::OnStartNewGame() {
    // Without a difficulty manager the event is still sent, with an empty level name.
    const std::string levelName =
        DifficultyLevelManager::Instance ? DifficultyLevelManager::Instance->Difficulty().LevelName : std::string();
    Analytics::LogEvent(AnalyticsConsts::Event_StartNewGame, levelName);
}

void AnalyticsManager::OnGameOver(bool) {}

void AnalyticsManager::TryAskRateUs() {
    // Reaching the threshold exactly is enough: 60 minutes played against a threshold of 60
    // prompts.
    if (_analyticsData.IsRated || _analyticsData.TotalPlaytime < _analyticsData.NextTimeToAskRateUs) return;
    if (PopUpEnabler::Instance) PopUpEnabler::Instance->ShowRateUsPopUp();
    // The step is added to the old threshold, not to the current playtime: with a step of 45, 60
    // becomes 105, then 150. Saving it keeps the new threshold across restarts.
    _analyticsData.NextTimeToAskRateUs =
        AnalyticsData::SaturatingAdd(_analyticsData.NextTimeToAskRateUs, RemoteConfigVariables::DeltaTimeToAskRateUs());
    Save();
}

void AnalyticsManager::OnClickRateUs(int rating) {
    // Any rating, high or low, ends further prompts, because TryAskRateUs returns early once this
    // is set.
    _analyticsData.IsRated = true;
    Analytics::LogEvent("rate_us_rating_" + std::to_string(rating));
    // Only ratings of 4 and up lead to the store page; lower ones are just reported, for example
    // as "rate_us_rating_2".
    if (rating >= 4) OpenStorePage();
    Save();
    ShowThanks();
}

// Answers without a star value, so the store page opens unconditionally; otherwise it goes the
// same way as OnClickRateUs.
void AnalyticsManager::OnClickRateUsButton() {
    _analyticsData.IsRated = true;
    Analytics::LogEvent("rate_us_button_click");
    OpenStorePage();
    Save();
    ShowThanks();
}

// Leaves the record alone: IsRated stays false, and TryAskRateUs has already moved the threshold
// when it prompted.
void AnalyticsManager::OnClickRateUsLater() { Analytics::LogEvent("rate_us_later"); }

// The store page of this application: the identifier is the application's
// own, checked when it was set.
void AnalyticsManager::OpenStorePage() {
    engine::Application& application = engine::Services::Of(GetRuntime()).Application();
    // The identifier is appended directly, so the link constant must end where the identifier
    // belongs.
    application.OpenURL(std::string(GameLinks::StoreDetails) + application.Identifier());
}

void AnalyticsManager::ShowThanks() {
    if (PopUpEnabler::Instance) PopUpEnabler::Instance->ShowRateUsThanksPopUp();
}

void AnalyticsManager::OnApplicationPause(bool paused) {
    // Saves on going into pause, not on resuming.
    if (paused && _initialized) Save();
}

void AnalyticsManager::OnDisable() {
    // The exit event is sent only for a session that Init() has counted.
    if (!_initialized) return;
    SendAnalyticsOnExit();
    Save();
}

std::string AnalyticsManager::FormatRegistrationDay(AnalyticsData::DateTime when) {
    using namespace std::chrono;
    const sys_days day = floor<days>(when);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> time{when - day};
    char text[40];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d %d:%02d:%02d", unsigned(ymd.day()), unsigned(ymd.month()),
                  int(ymd.year()), int(time.hours().count()), int(time.minutes().count()),
                  int(time.seconds().count()));
    return text;
}
