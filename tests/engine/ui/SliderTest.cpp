/*
 * Checks how a slider turns set values, presses, drags and steps into the value it keeps, and how
 * that value shows in the fill and in the change notifications. SliderScene builds one slider 200
 * pixels wide and appends each notified value to `changes`, so a test can tell a silent change
 * from a notified one. The tests set limits and direction first, then drive the slider by direct
 * calls or through the UI system's pointer queue. Queued pointer events take effect in Frame(), so
 * it has to run before the value is read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "UiTestSupport.h"
#include "engine/services/Services.h"
#include "engine/ui/Slider.h"
#include "tests/support/ScratchDir.h"

namespace engine {
namespace {

using uitest::UiFixture;

// A slider over (100,0)-(300,20) with a fill area of the same size.
struct SliderScene : UiFixture {
    SliderScene() {
        SceneObject* canvas = &MakeCanvas("Canvas")->Owner();
        SceneObject* o = MakeImage(canvas, "Slider", {100, 0, 200, 20});
        slider = o->AddComponent<Slider>();
        SceneObject* area = MakeBox(o, "FillArea", {0, 0, 200, 20});
        fill = runtime.CreateObject("Fill", area)->AddComponent<RectTransform>();
        fill->sizeDelta = {0, 0};
        slider->fillRect = fill;
        // The listener holds this scene's address, so a scene must not be copied or moved once it
        // is built.
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
        Frame();
    }
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    std::vector<float> changes;
};

TEST(Slider, KeepsTheValueWithinItsLimits) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    // Rounding must not leave the limits: in [0.5, 3.5] a set 0.6 becomes 1 and 3.4 becomes 3,
    // while 12 in [0, 10] ends at 10. With the limits given as 5 and 1, the range is still 1 to 5.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1.0f},  {0, 1, false, -3.0f, 0.0f},
        {0, 10, true, 3.4f, 3.0f},   {0, 10, true, 3.6f, 4.0f},  {0, 10, true, 12.0f, 10.0f},
        {0, 10, true, -0.4f, 0.0f},  {0.5f, 3.5f, true, 0.6f, 1.0f}, {0.5f, 3.5f, true, 3.4f, 3.0f},
        {5, 1, false, 9.0f, 5.0f},   {5, 1, false, 0.0f, 1.0f},  // limits in either order
        {0.2f, 0.4f, true, 0.3f, 0.3f},  // no whole number inside: the clamped value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "] whole " << c.whole << " set " << c.set);
        SliderScene s;
        s.slider->minValue = c.min;
        s.slider->maxValue = c.max;
        s.slider->wholeNumbers = c.whole;
        s.slider->SetValueWithoutNotify(c.set);
        EXPECT_FLOAT_EQ(s.slider->Value(), c.expected);
        EXPECT_TRUE(s.changes.empty());
    }
}

TEST(Slider, NotifiesOnlyWhenTheKeptValueChanges) {
    SliderScene s;
    s.slider->maxValue = 4;
    s.slider->wholeNumbers = true;
    s.slider->SetValue(2.2f);  // kept as 2
    s.slider->SetValue(1.9f);  // kept as 2 again: no change
    s.slider->SetValue(9.0f);
    // Moves the value to 1 without an entry in the list, which therefore ends at the 4 that 9 was
    // clamped to. 1 in the range 0 to 4 is the normalized 0.25 checked below.
    s.slider->SetValueWithoutNotify(1.0f);
    EXPECT_EQ(s.changes, (std::vector<float>{2.0f, 4.0f}));
    EXPECT_FLOAT_EQ(s.slider->NormalizedValue(), 0.25f);
    EXPECT_FLOAT_EQ(s.fill->anchorMax.x, 0.25f) << "the fill follows the value";
    // A scene value beyond the limits is read within them.
    s.slider->value = 7.0f;
    EXPECT_FLOAT_EQ(s.slider->Value(), 4.0f);
}

TEST(Slider, PressAndDragSetTheValueAlongItsRect) {
    SliderScene s;
    s.slider->maxValue = 8;
    // The slider spans x 100 to 300, so 150 gives 50 / 200 * 8 = 2. The move to 152 then gives 52
    // / 200 * 8 = 2.08.
    s.ui->PointerDown(0, PointerButton::Left, {150, 10});  // a quarter along
    s.Frame();
    EXPECT_FLOAT_EQ(s.slider->Value(), 2.0f);
    s.ui->PointerMove(0, {152, 10});  // follows from the first pixel
    s.Frame();
    EXPECT_FLOAT_EQ(s.slider->Value(), 2.08f);
    s.ui->PointerMove(0, {400, 300});  // beyond the end, off the slider
    s.ui->PointerUp(0, PointerButton::Left, {400, 300});
    s.Frame();
    EXPECT_FLOAT_EQ(s.slider->Value(), 8.0f);
    EXPECT_FLOAT_EQ(s.fill->anchorMax.x, 1.0f);

    s.slider->direction = Slider::Direction::RightToLeft;
    s.slider->wholeNumbers = true;
    // 150 is still a quarter from the left, but the value now counts from the right end: 0.75 * 8
    // = 6. The fill covers the same part, anchors 0.25 to 1.
    s.Tap(0, {150, 10});
    EXPECT_FLOAT_EQ(s.slider->Value(), 6.0f) << "reversed";
    EXPECT_FLOAT_EQ(s.fill->anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(s.fill->anchorMax.x, 1.0f);

    // At 290 a press that took effect would give 0.05 * 8 = 0.4, rounded to 0, so a value still at
    // 6 shows that neither press got through.
    s.Tap(-1, {290, 10}, PointerButton::Right);
    s.slider->interactable = false;
    s.Tap(0, {290, 10});
    EXPECT_FLOAT_EQ(s.slider->Value(), 6.0f) << "right button and non-interactable presses are ignored";
}

// A step moves the handle the way the player pressed, as the fill shows it.
TEST(Slider, AStepMovesTheHandleTowardTheSideChosen) {
    struct Case {
        const char* name;
        float minValue, maxValue;
        bool wholeNumbers;
        Slider::Direction direction;
        bool rightToLeftLanguage;
        float from;
        int steps;
        float to;
    };
    using D = Slider::Direction;
    // A step is a twentieth of the range, or 1 with whole numbers: over 0 to 2 it is 0.1, so two
    // steps left of 1 give 0.8. Positive steps go right or up on screen. Each of a reversed
    // direction, a right-to-left language and swapped limits turns "right" into a lower value, and
    // two of them cancel out, as in "reversed and mirrored". A vertical slider ignores the
    // language.
    const Case cases[] = {
        {"a twentieth of the range", 0, 2, false, D::LeftToRight, false, 1, 1, 1.1f},
        {"left", 0, 2, false, D::LeftToRight, false, 1, -2, 0.8f},
        {"whole numbers, kept at the end", 0, 4, true, D::LeftToRight, false, 1, -3, 0},
        {"a reversed slider", 0, 1, false, D::RightToLeft, false, 0.5f, 1, 0.45f},
        {"a mirrored layout", 0, 1, false, D::LeftToRight, true, 0.5f, 1, 0.45f},
        {"reversed and mirrored", 0, 1, false, D::RightToLeft, true, 0.5f, 1, 0.55f},
        {"a range written high to low", 1, 0, false, D::LeftToRight, false, 0.5f, 1, 0.45f},
        {"vertical: up", 0, 1, false, D::BottomToTop, true, 0.5f, 1, 0.55f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the scene, so the directory is destroyed after it.
        const ScratchDir dir("slider");
        SliderScene s;
        Localization& loc = s.runtime.AddModule<Services>(dir.Path(), std::filesystem::path())->Localization();
        ASSERT_TRUE(loc.LoadFromString(R"({"language": "en", "name": "English", "terms": {}})", "en.json"));
        ASSERT_TRUE(loc.LoadFromString(R"({"language": "ar", "name": "ar", "rtl": true, "terms": {}})", "ar.json"));
        if (c.rightToLeftLanguage) loc.SetLanguage("ar");
        s.slider->minValue = c.minValue;
        s.slider->maxValue = c.maxValue;
        s.slider->wholeNumbers = c.wholeNumbers;
        s.slider->direction = c.direction;
        s.slider->SetValueWithoutNotify(c.from);
        s.slider->Step(c.steps);
        EXPECT_NEAR(s.slider->Value(), c.to, 1e-5f);
        // The value was put at `from` silently, so the single entry comes from Step, which
        // notifies once however many steps it takes.
        EXPECT_EQ(s.changes.size(), c.from == c.to ? 0u : 1u) << "notified as SetValue does";
    }
}

}  // namespace
}  // namespace engine
