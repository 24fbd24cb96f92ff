// What reaches the analytics SDK: names, parameters and their types.
#include <gtest/gtest.h>

#include "game/analytics/Analytics.h"
#include "game/analytics/AnalyticsConsts.h"
#include "sdk/analytics/AnalyticsService.h"
#include "tests/game/fixtures/PlayerFixture.h"

using sdk::analytics::AnalyticsService;
using sdk::analytics::Parameter;
using sdk::analytics::RecordedEvent;

namespace {

// Sends events and user properties through Analytics and compares what the in-memory recorder
// received: the name, the parameters in order, and the type of each value. A test first starts the
// in-memory analytics, then logs, then reads the recent events, since the exact event counts hold
// only for a list that was empty before. The last part checks the constants themselves against the
// literal names they must carry.
std::vector<RecordedEvent> Recorded() { return AnalyticsService::Recorder()->RecentEvents(); }

}  // namespace

// One-parameter events keep 64-bit floats and 32/64-bit integers typed;
// everything else goes as text, an enumeration as its member's name.
struct ValueCase {
    // Becomes the suffix of the generated test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    // The C++ type wrapped here, not just the value, decides how the parameter is sent.
    AnalyticsValue value;
    Parameter expected;
};

// Holds no state of its own; each ValueCase arrives through GetParam.
class AnalyticsValueTypes : public ::testing::TestWithParam<ValueCase> {};

TEST_P(AnalyticsValueTypes, ReachTheSdkWithTheirType) {
    gametest::StartAnalyticsInMemory();
    // The property is optional: given, it names the single parameter, while std::nullopt sends the
    // event without any.
    Analytics::LogEvent("probe", std::optional<std::string>("p"), GetParam().value);
    const auto events = Recorded();
    // Fatal, because the lines below index into the list and would read past its end if it were
    // empty.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "probe");
    ASSERT_EQ(events[0].parameters.size(), 1u);
    EXPECT_EQ(events[0].parameters[0], GetParam().expected);
}

// Values are picked so that a wrong type shows. 5000000000 does not fit in 32 bits, whose largest
// signed value is 2147483647; 1.5 stays a number as a double, while 1.5f becomes the text "1.5"; a
// bool becomes "True" with a capital letter.
INSTANTIATE_TEST_SUITE_P(
    Values, AnalyticsValueTypes,
    ::testing::Values(ValueCase{"ItemIdAsName", AnalyticsValue(ItemID::Car_Wheel), Parameter("p", "Car_Wheel")},
                      ValueCase{"ItemIdWithoutConsecutiveNumber", AnalyticsValue(ItemID::Brick), Parameter("p", "Brick")},
                      ValueCase{"Int32", AnalyticsValue(int32_t(12)), Parameter("p", int32_t(12))},
                      ValueCase{"Int64", AnalyticsValue(int64_t(5000000000)), Parameter("p", int64_t(5000000000))},
                      ValueCase{"Double", AnalyticsValue(1.5), Parameter("p", 1.5)},
                      ValueCase{"FloatAsText", AnalyticsValue(1.5f), Parameter("p", "1.5")},
                      ValueCase{"BoolAsText", AnalyticsValue(true), Parameter("p", "True")},
                      ValueCase{"Text", AnalyticsValue("Normal"), Parameter("p", "Normal")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Analytics, EventRecordUsesItsNameAndProperty) {
    gametest::StartAnalyticsInMemory();
    // The event record supplies both the event name and the parameter name, so the caller passes
    // only the value.
    Analytics::LogEvent(AnalyticsConsts::Event_ItemPickedUp, ItemID::MainDoorKey);
    Analytics::LogEvent(AnalyticsConsts::Event_TotalPlaytime, int32_t(42));
    const auto events = Recorded();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "item_picked_up");
    EXPECT_EQ(events[0].parameters, std::vector<Parameter>{Parameter("item_id", "MainDoorKey")});
    EXPECT_EQ(events[1].name, "total_playtime");
    EXPECT_EQ(events[1].parameters, std::vector<Parameter>{Parameter("minutes_total", int32_t(42))});
}

TEST(Analytics, NoPropertySendsThePlainEventAndDropsTheValue) {
    gametest::StartAnalyticsInMemory();
    // Without a property there is no key under which the 3 could be sent.
    Analytics::LogEvent("level_loaded", std::nullopt, int32_t(3));
    Analytics::LogEvent(AnalyticsConsts::Event_MainMenu);
    const auto events = Recorded();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "level_loaded");
    EXPECT_TRUE(events[0].parameters.empty());
    EXPECT_EQ(events[1].name, "main_menu");
    EXPECT_TRUE(events[1].parameters.empty());
}

TEST(Analytics, SeveralParametersGoAsTextInOrder) {
    gametest::StartAnalyticsInMemory();
    // The keys are deliberately out of alphabetical order: the comparison of vectors would fail if
    // they were sorted on the way. The integer 7 arrives as "7" here, although a one-parameter
    // event would keep it an integer.
    Analytics::LogEvent("multi", AnalyticsParameters{{"b", int32_t(7)}, {"a", ItemID::Hammer}, {"c", 2.5}});
    const auto events = Recorded();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].parameters,
              (std::vector<Parameter>{Parameter("b", "7"), Parameter("a", "Hammer"), Parameter("c", "2.5")}));
}

// A user property is always text: the same integer that an event keeps as an
// integer arrives as decimal digits.
TEST(Analytics, UserPropertiesAreText) {
    gametest::StartAnalyticsInMemory();
    Analytics::SetUserProperty(AnalyticsConsts::User_SessionCount, int32_t(3));
    // Text is passed on as given, with no attempt to read it as a date.
    Analytics::SetUserProperty(AnalyticsConsts::User_RegistrationDay, "2026-12-23");
    // Looked up by the literal name, so the value of the constant is checked along with the
    // conversion.
    EXPECT_EQ(AnalyticsService::Recorder()->UserProperty("session_count"), "3");
    EXPECT_EQ(AnalyticsService::Recorder()->UserProperty("reg_day"), "2026-12-23");
}

// The names the game reports are part of its contract with the analytics
// dashboards: every event record, plain event and user property by its name.
TEST(AnalyticsConsts, NamesOfTheEventTable) {
    struct Row {
        // Refers to the game's own constant, so the row checks the object that the game reports
        // with.
        const AnalyticsEvent& event;
        const char* name;
        const char* property;
    };
    // Two records share the name "ads_viewed" and are told apart only by their property, so both
    // columns have to be checked.
    const Row rows[] = {
        {AnalyticsConsts::Event_Ads_ViewedInterstitial, "ads_viewed", "interstitial"},
        {AnalyticsConsts::Event_Ads_ViewedRewarded, "ads_viewed", "rewarded"},
        {AnalyticsConsts::Event_GameFailed, "game_failed", "difficulty"},
        {AnalyticsConsts::Event_GameWin, "game_win", "difficulty"},
        {AnalyticsConsts::Event_StartNewGame, "start_new_game", "difficulty"},
        {AnalyticsConsts::Event_TotalPlaytime, "total_playtime", "minutes_total"},
        {AnalyticsConsts::Event_RateUs, "rate_us", "minutes_playtime"},
        {AnalyticsConsts::Event_RateUsRating, "rate_us_rating", "rating"},
        {AnalyticsConsts::Event_AppQuit, "on_app_quit", "total_playtime"},
        {AnalyticsConsts::Event_ItemPickedUp, "item_picked_up", "item_id"},
        {AnalyticsConsts::Event_ItemDestroyed, "item_destroyed", "item_id"},
        {AnalyticsConsts::Event_LockUnlocked, "lock_unlocked", "lock_name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.event.Name(), row.name);
        EXPECT_EQ(row.event.Property(), row.property);
    }

    // The first member refers to a std::string, so the comparison below is by text; two plain
    // character pointers would be compared by address. The name "total_playtime" serves both an
    // event and a user property.
    const std::pair<const std::string&, const char*> names[] = {
        {AnalyticsConsts::Event_MainMenu, "main_menu"},
        {AnalyticsConsts::Event_Ret1, "ret_1"},
        {AnalyticsConsts::Event_RateUsLiked, "rate_us_liked"},
        {AnalyticsConsts::Event_RateUsDisliked, "rate_us_disliked"},
        {AnalyticsConsts::User_SessionCount, "session_count"},
        {AnalyticsConsts::User_TotalPlaytime, "total_playtime"},
        {AnalyticsConsts::User_TotalPlaytime_Hours, "total_playtime_hours"},
        {AnalyticsConsts::User_RegistrationDay, "reg_day"},
        {AnalyticsConsts::User_DaysInGame, "days_in_game"},
        {AnalyticsConsts::User_RateUsIsLiked, "rate_us_is_liked"},
        {AnalyticsConsts::User_RateUsRating, "rate_us_rating"},
    };
    for (const auto& [field, name] : names) EXPECT_EQ(field, name);
}

// The item events go through the real SDK back end with the member's name as text.
TEST(Analytics, ItemDestroyedCarriesTheMemberName) {
    gametest::StartAnalyticsInMemory();
    // An item whose name is a single plain word must still arrive as text and not as the
    // enumeration's number.
    Analytics::LogEvent(AnalyticsConsts::Event_ItemDestroyed, ItemID::Soon);
    const auto events = Recorded();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "item_destroyed");
    EXPECT_EQ(events[0].parameters, std::vector<Parameter>{Parameter("item_id", "Soon")});
}
