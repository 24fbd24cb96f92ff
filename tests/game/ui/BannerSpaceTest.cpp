// The menu's area beside the ad banner: it ends at the banner's edge, shrinks
// as a whole when what is left is lower than the layout needs, and covers its
// parent again once the banner goes; a band it reserves stays free either way.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/BannerSpace.h"
#include "tests/game/ads/AdsTestSupport.h"

namespace {

using engine::Rect;
using engine::Vec2;

class BannerSpaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui = world.runtime.AddModule<engine::UiSystem>(world.runtime);
        engine::SceneObject* root = world.runtime.CreateObject("Canvas");
        auto* canvas = root->AddComponent<engine::Canvas>();
        canvas->referenceResolution = {1280.0f, 720.0f};
        canvas->matchWidthOrHeight = 0.5f;
        engine::SceneObject* area = world.runtime.CreateObject("Area", root);
        areaRect = area->AddComponent<engine::RectTransform>();
        space = area->AddComponent<BannerSpace>();
        fields.Set(*space, "_minHeight", 600);
        // A button standing on the area's bottom edge, as the menu's lowest one.
        engine::SceneObject* button = world.runtime.CreateObject("Button", area);
        buttonRect = button->AddComponent<engine::RectTransform>();
        buttonRect->anchorMin = buttonRect->anchorMax = {0.5f, 0.0f};
        buttonRect->pivot = {0.5f, 0.0f};
        buttonRect->sizeDelta = {380.0f, 88.0f};
    }

    adstest::World world;
    adstest::Fields fields{world.runtime};
    engine::UiSystem* ui = nullptr;
    engine::RectTransform* areaRect = nullptr;
    engine::RectTransform* buttonRect = nullptr;
    BannerSpace* space = nullptr;
};

TEST_F(BannerSpaceTest, TheAreaEndsAtTheBannerAndShrinksWhenTooLow) {
    struct Case {
        const char* what;
        Vec2 screen;
        Rect banner;     // screen pixels
        Rect area;       // the area as laid out
        float scale;     // of the area's layout
    };
    // 1200 x 500 is 1487 x 620 units; a 90-unit banner leaves 530 of the 600
    // the layout needs.
    const float s = 0.806872f;  // pixels per unit at 1200 x 500
    const Case cases[] = {
        {"no banner", {1280, 720}, {}, {0, 0, 1280, 720}, 1.0f},
        {"banner at the bottom", {1280, 720}, {0, 0, 1280, 90}, {0, 90, 1280, 630}, 1.0f},
        {"banner at the top", {1280, 720}, {0, 630, 1280, 90}, {0, 0, 1280, 630}, 1.0f},
        {"a low window", {1200, 500}, {0, 0, 1200, 90 * s}, {0, 90 * s, 1200, 500 - 90 * s}, (500 / s - 90) / 600},
        {"the banner gone", {1200, 500}, {}, {0, 0, 1200, 500}, 1.0f},
    };
    for (const Case& c : cases) {
        ui->SetScreenSize(c.screen);
        space->Fit(c.banner);
        const Rect area = areaRect->WorldRect();
        EXPECT_NEAR(area.x, c.area.x, 0.01f) << c.what;
        EXPECT_NEAR(area.y, c.area.y, 0.01f) << c.what;
        EXPECT_NEAR(area.width, c.area.width, 0.01f) << c.what;
        EXPECT_NEAR(area.height, c.area.height, 0.01f) << c.what;
        EXPECT_NEAR(space->Scale(), c.scale, 1e-4f) << c.what;
        const Rect button = buttonRect->WorldRect();
        EXPECT_GE(button.y, c.banner.height > 0 && c.banner.y == 0 ? c.banner.YMax() - 0.01f : 0.0f)
            << c.what << ": the lowest button is clear of the banner";
        const float pixelsPerUnit = c.screen.x == 1280 ? 1.0f : s;
        EXPECT_NEAR(button.height, 88.0f * pixelsPerUnit * c.scale, 0.01f) << c.what << ": drawn smaller as a whole";
    }
}

// A screen that keeps the banner's band free before the banner comes: its
// buttons stay where they are when it does, and a taller banner still wins.
TEST_F(BannerSpaceTest, AReservedBandIsFreeWithOrWithoutTheBanner) {
    fields.Set(*space, "_minHeight", 0);
    fields.Set(*space, "_reserve", 90);
    ui->SetScreenSize({1280, 720});
    struct Case {
        const char* what;
        Rect banner;
        float bottom;  // of the area, screen pixels
    };
    const Case cases[] = {
        {"no banner yet", {}, 90},
        {"the banner as high as the band", {0, 0, 1280, 90}, 90},
        {"a taller banner", {0, 0, 1280, 120}, 120},
        {"a banner at the top", {0, 630, 1280, 90}, 90},
    };
    for (const Case& c : cases) {
        space->Fit(c.banner);
        const Rect area = areaRect->WorldRect();
        EXPECT_NEAR(area.y, c.bottom, 0.01f) << c.what;
        EXPECT_NEAR(area.YMax(), c.banner.y > 0 ? c.banner.y : 720.0f, 0.01f) << c.what;
    }
}

}  // namespace
