/*
 * Checks the table of quality levels and the pipeline settings that belong to each level.
 * Switching a level selects another entry's RenderPipelineSettings, and changes made through
 * CurrentPipeline stay with the entry they were made on. Bad values are handled in two ways: an
 * unknown level is logged and ignored, while numeric settings and the initial level are clamped.
 */
#include "engine/render/QualitySettings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(QualitySettingsTest, DefaultTableAndSwitching) {
    QualitySettings q;
    EXPECT_EQ(q.QualityNames(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(q.QualityLevel(), 1);
    q.SetQualityLevel(0, true);
    EXPECT_EQ(q.QualityLevel(), 0);
    EXPECT_FLOAT_EQ(q.CurrentPipeline().RenderScale(), 0.8f);
    EXPECT_EQ(q.CurrentPipeline().MaxLightsPerObject(), 2);
    EXPECT_EQ(q.Shadows(), ShadowQuality::None);
    q.SetQualityLevel(2, false);
    EXPECT_EQ(q.CurrentPipeline().MaxLightsPerObject(), 8);
    EXPECT_FALSE(q.LastApplyExpensiveChanges());
}

TEST(QualitySettingsTest, OutOfRangeLevelIsLoggedAndIgnored) {
    QualitySettings q;
    LogCapture log;
    // With three levels the valid indices are 0 to 2, so 3 is the first one past the end. Level 1,
    // the starting level, must survive each attempt.
    for (int bad : {-1, 3, 100}) {
        q.SetQualityLevel(bad, true);
        EXPECT_EQ(q.QualityLevel(), 1);
    }
    EXPECT_TRUE(log.ContainsError("no quality level 3"));
}

TEST(QualitySettingsTest, EachLevelKeepsItsOwnPipelineRenderScale) {
    QualitySettings q;
    // The reference is held across two level switches, so the settings must stay at the same
    // address.
    RenderPipelineSettings& medium = q.CurrentPipeline();
    medium.SetRenderScale(0.46f);
    q.SetQualityLevel(2);
    EXPECT_FLOAT_EQ(q.CurrentPipeline().RenderScale(), 1.0f);
    q.SetQualityLevel(1);
    EXPECT_EQ(&q.CurrentPipeline(), &medium);
    EXPECT_FLOAT_EQ(medium.RenderScale(), 0.46f);
}

TEST(QualitySettingsTest, RenderScaleAndLightCountAreClamped) {
    struct Case {
        float in, out;
    };
    // The limits are 0.1 and 2; values on or between them pass unchanged.
    for (Case c : {Case{0.5f, 0.5f}, Case{0.0f, 0.1f}, Case{-3.0f, 0.1f}, Case{2.0f, 2.0f}, Case{9.0f, 2.0f}}) {
        RenderPipelineSettings p;
        p.SetRenderScale(c.in);
        EXPECT_FLOAT_EQ(p.RenderScale(), c.out) << c.in;
    }
    RenderPipelineSettings p;
    p.SetRenderScale(0.7f);
    // NaN compares false with both limits, so a clamp made of comparisons could let it through.
    // The earlier 0.7 has to remain.
    p.SetRenderScale(std::nanf(""));
    EXPECT_FLOAT_EQ(p.RenderScale(), 0.7f) << "NaN is ignored";
    p.SetMaxLightsPerObject(20);
    EXPECT_EQ(p.MaxLightsPerObject(), 8);
    p.SetMaxLightsPerObject(-1);
    EXPECT_EQ(p.MaxLightsPerObject(), 0);
}

TEST(QualitySettingsTest, CustomTableAndInitialLevel) {
    // Index 7 is past the two entries and becomes 1, the last one.
    QualitySettings q({{"Potato", 0.5f, 1}, {"Ultra", 1.5f, 8}}, 7);
    EXPECT_EQ(q.QualityLevel(), 1) << "the initial level is clamped into the table";
    EXPECT_FLOAT_EQ(q.CurrentPipeline().RenderScale(), 1.5f);
    QualitySettings empty({}, 0);
    EXPECT_EQ(empty.LevelCount(), 3) << "an empty table gets the default one";
}

}  // namespace
}  // namespace engine
