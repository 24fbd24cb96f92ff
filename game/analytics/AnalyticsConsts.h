// AnalyticsConsts: the names of every event, event parameter and user
// property the game reports. Plain strings are events without a parameter;
// AnalyticsEvent records are events with their one parameter.
#pragma once

#include <string>

#include "game/analytics/AnalyticsEvent.h"

// Gives callers shared constants whose type decides how they are reported. A plain event string
// fits the Analytics call without a value, an AnalyticsEvent needs a value beside it, and the
// User_ names are meant for SetUserProperty. Changing an entry from one type to the other
// therefore means changing its callers too.
struct AnalyticsConsts {
    static inline const std::string Event_MainMenu = "main_menu";
    static inline const std::string Event_Ret1 = "ret_1";
    static inline const std::string Event_RateUsLiked = "rate_us_liked";
    static inline const std::string Event_RateUsDisliked = "rate_us_disliked";

    // Both records share one event name and differ in the parameter: a third closed interstitial
    // is sent as "ads_viewed" with "interstitial" set to 3.
    static inline const AnalyticsEvent Event_Ads_ViewedInterstitial{"ads_viewed", "interstitial"};
    static inline const AnalyticsEvent Event_Ads_ViewedRewarded{"ads_viewed", "rewarded"};
    static inline const AnalyticsEvent Event_GameFailed{"game_failed", "difficulty"};
    static inline const AnalyticsEvent Event_GameWin{"game_win", "difficulty"};
    static inline const AnalyticsEvent Event_StartNewGame{"start_new_game", "difficulty"};
    static inline const AnalyticsEvent Event_TotalPlaytime{"total_playtime", "minutes_total"};
    static inline const AnalyticsEvent Event_RateUs{"rate_us", "minutes_playtime"};
    static inline const AnalyticsEvent Event_RateUsRating{"rate_us_rating", "rating"};
    static inline const AnalyticsEvent Event_AppQuit{"on_app_quit", "total_playtime"};
    static inline const AnalyticsEvent Event_ItemPickedUp{"item_picked_up", "item_id"};
    static inline const AnalyticsEvent Event_ItemDestroyed{"item_destroyed", "item_id"};
    static inline const AnalyticsEvent Event_LockUnlocked{"lock_unlocked", "lock_name"};

    // Some texts repeat in different roles: "total_playtime" is an event, the parameter of
    // "on_app_quit" and a user property.
    static inline const std::string User_SessionCount = "session_count";
    static inline const std::string User_TotalPlaytime = "total_playtime";
    static inline const std::string User_TotalPlaytime_Hours = "total_playtime_hours";
    static inline const std::string User_RegistrationDay = "reg_day";
    static inline const std::string User_DaysInGame = "days_in_game";
    static inline const std::string User_RateUsIsLiked = "rate_us_is_liked";
    static inline const std::string User_RateUsRating = "rate_us_rating";
};
