// AnalyticsManager: keeps the player's analytics record (AnalyticsData),
// counts sessions and playtime, reports them as events and user properties,
// drives the one-second and one-minute heartbeat events and handles the
// answers of the rate-us pop-up.
//
// The record is loaded on creation (the default record when nothing, or
// nothing readable, is stored; member by member otherwise, see AnalyticsData:
// a member of the wrong type takes its default, the file as it was is kept
// aside and one line names it and the members) and saved, encoded, under
// "AnalyticsData@". The session and playtime counters saturate at
// 2147483647 rather than wrap. Saved:
// after the new session of Init(), after every minute tick, after a rating,
// when the application is paused, and when the manager goes away with the application (after the exit event).
// Counting starts with Init(); the ticks run in scaled time, so playtime
// stands still while the game is paused with time scale 0.
//
// Rate-us prompt (TryAskRateUs): once the player has played at least
// NextTimeToAskRateUs minutes and has not rated, the rate-us pop-up is shown
// and the threshold moves on by "delta_time_to_ask_rate_us" (45) minutes.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/analytics/AnalyticsData.h"

namespace engine {
class TypeRegistry;
template <typename T> class TypeBuilder;
}  // namespace engine

class AnalyticsManager : public engine::Component {
public:
    const char* TypeName() const override { return "AnalyticsManager"; }
    static void Reflect(engine::TypeBuilder<AnalyticsManager>& t);

    // The identifier of the stored record.
    static inline const std::string SaveId = "AnalyticsData@";

    // Set on creation; reads null once that object is destroyed (a scene unload
    // leaves none dangling), so nothing clears it by hand.
    static inline engine::Ref<AnalyticsManager> Instance;
    // Raised once per minute / second of game time after Init().
    static inline engine::Event<> MinuteTickedEvent;
    static inline engine::Event<> SecondTickedEvent;

    // Starts a session and both tick routines; once only.
    void Init();
    void OnStartNewGame();
    void OnGameOver(bool isWin);
    void TryAskRateUs();
    // The answers of the rate-us pop-up.
    void OnClickRateUs(int rating);
    void OnClickRateUsButton();
    void OnClickRateUsLater();

    bool IsRated() const { return _analyticsData.IsRated; }
    bool IsNoAds() const { return _analyticsData.IsNoAds; }
    int TotalPlaytime() const { return _analyticsData.TotalPlaytime; }
    bool IsFirstOpen() const { return _isFirstOpen; }
    const AnalyticsData& Data() const { return _analyticsData; }

    // A moment in the "G" pattern of the ru-RU culture: "dd.MM.yyyy H:mm:ss".
    static std::string FormatRegistrationDay(AnalyticsData::DateTime when);

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    // The application is closing (the main scene is never unloaded otherwise).
    void OnDisable() override;

private:
    void Load();
    void Save();
    void NewSession();
    void SendAnalyticsAtStart();
    void SendAnalyticsOnExit();
    engine::Routine SecondTick();
    engine::Routine MinuteTick();
    void OpenStorePage();
    void ShowThanks();

    AnalyticsData _analyticsData;
    bool _encodeData = true;
    bool _isFirstOpen = false;
    bool _initialized = false;
};

void RegisterAnalyticsManagerTypes(engine::TypeRegistry& registry);
