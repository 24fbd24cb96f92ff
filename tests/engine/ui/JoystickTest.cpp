/*
 * Drives a joystick with simulated pointers and with external input, and checks the direction it
 * reports and where its handle ends up. Each test builds its own scene, sends pointer events to
 * the UI system and runs a frame before reading the result. External input goes straight to the
 * stick and is checked without a frame. Offsets are in pixels from the centre and the stick's
 * radius is 100, so an offset of 50 means a direction of 0.5.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Joystick.h"

namespace engine {
namespace {

using uitest::UiFixture;

// A 200 x 200 background centred on (150, 150) with a centred handle.
struct StickScene : UiFixture {
    StickScene() {
        SceneObject* canvas = &MakeCanvas("Canvas")->Owner();
        SceneObject* bg = MakeImage(canvas, "Background", {50, 50, 200, 200});
        SceneObject* h = runtime.CreateObject("Handle", bg);
        // The handle keeps the default centred anchors and pivot, so an anchoredPosition of zero
        // puts it in the middle of the background.
        handle = h->AddComponent<RectTransform>();
        handle->sizeDelta = {60, 60};
        h->AddComponent<Image>();
        stick = bg->AddComponent<Joystick>();
        stick->handle = handle;
        Frame();
    }
    Joystick* stick = nullptr;
    RectTransform* handle = nullptr;
};

// The centre of the background: 50 + 200 / 2 on both axes.
constexpr Vec2 kCentre{150, 150};

void ExpectVec(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(Joystick, DirectionFromThePointerWithDeadZoneAndAxes) {
    struct Case {
        const char* name;
        float deadZone;
        Joystick::AxisOptions axes;
        Vec2 offset;  // pixels from the centre, after pressing at the centre
        Vec2 expected;
    };
    // The offset is divided by 100, so (300, 400) becomes (3, 4), of length 5, and is normalised
    // to (0.6, 0.8). In the last row the unused axis goes first: (0.9, 0.2) becomes (0, 0.2),
    // which is inside the dead zone of 0.3. Testing the dead zone first would let it through.
    const Case cases[] = {
        {"half way right", 0.0f, Joystick::AxisOptions::Both, {50, 0}, {0.5f, 0}},
        {"a diagonal inside", 0.0f, Joystick::AxisOptions::Both, {30, -40}, {0.3f, -0.4f}},
        {"beyond the rim is normalised", 0.0f, Joystick::AxisOptions::Both, {300, 400}, {0.6f, 0.8f}},
        {"inside the dead zone is zero", 0.6f, Joystick::AxisOptions::Both, {30, 40}, {0, 0}},
        {"exactly on the dead zone is zero", 0.5f, Joystick::AxisOptions::Both, {30, 40}, {0, 0}},
        {"outside the dead zone is kept as is", 0.5f, Joystick::AxisOptions::Both, {60, 80}, {0.6f, 0.8f}},
        {"horizontal only", 0.0f, Joystick::AxisOptions::Horizontal, {50, 50}, {0.5f, 0}},
        {"vertical only, dead zone on what is left", 0.3f, Joystick::AxisOptions::Vertical, {90, 20}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StickScene s;
        s.stick->deadZone = c.deadZone;
        s.stick->axisOptions = c.axes;
        s.stick->handleRange = 0.5f;
        EXPECT_EQ(s.stick->Direction(), Vec2(0, 0)) << "untouched";
        s.ui->PointerDown(2, PointerButton::Left, kCentre);
        s.ui->PointerMove(2, kCentre + c.offset);  // may leave the background: still followed
        s.Frame();
        ExpectVec(s.stick->Direction(), c.expected);
        EXPECT_LE(glm::length(s.stick->Direction()), 1.0f + 1e-6f);
        // The handle moves by direction x radius x handleRange, so a direction of 0.5 shifts it by
        // 0.5 x 100 x 0.5 = 25 units.
        ExpectVec(s.handle->anchoredPosition, c.expected * 100.0f * 0.5f);
        s.ui->PointerUp(2, PointerButton::Left, kCentre + c.offset);
        s.Frame();
        EXPECT_EQ(s.stick->Direction(), Vec2(0, 0)) << "released";
        EXPECT_EQ(s.handle->anchoredPosition, Vec2(0, 0));
    }
}

TEST(Joystick, OnePointerHoldsTheStick) {
    StickScene s;
    s.ui->PointerDown(0, PointerButton::Left, kCentre + Vec2(50, 0));
    s.ui->PointerDown(1, PointerButton::Left, kCentre + Vec2(0, 50));  // on the handle: passes to the stick
    s.ui->PointerMove(1, kCentre + Vec2(0, 90));
    s.Frame();
    ExpectVec(s.stick->Direction(), {0.5f, 0});
    s.ui->PointerUp(1, PointerButton::Left, kCentre);
    s.Frame();
    ExpectVec(s.stick->Direction(), {0.5f, 0});  // another finger's release changes nothing
    s.ui->PointerDown(1, PointerButton::Left, kCentre);  // the first finger still holds it
    // The second finger is still down when the first lets go, but its press was not taken, so the
    // stick returns to rest instead of passing to it.
    s.ui->PointerUp(0, PointerButton::Left, kCentre);
    s.Frame();
    EXPECT_EQ(s.stick->Direction(), Vec2(0, 0));
    EXPECT_FALSE(s.stick->IsHeld());
}

TEST(Joystick, ExternalInputDrivesItWhileNoPointerHoldsIt) {
    StickScene s;
    s.stick->deadZone = 0.2f;
    s.stick->SetExternalInput({1, 1});
    // The input (1, 1) is longer than 1 and is normalised like a pointer offset, giving about
    // 0.707 on each axis.
    ExpectVec(s.stick->Direction(), {std::sqrt(0.5f), std::sqrt(0.5f)});
    ExpectVec(s.handle->anchoredPosition, Vec2(std::sqrt(0.5f)) * 100.0f);
    s.stick->SetExternalInput({0.1f, 0});
    EXPECT_EQ(s.stick->Direction(), Vec2(0, 0)) << "the same dead zone";
    s.stick->SetExternalInput({0, -1});
    s.ui->PointerDown(0, PointerButton::Left, kCentre + Vec2(50, 0));
    s.Frame();
    ExpectVec(s.stick->Direction(), {0.5f, 0});  // a pointer wins
    // Input set while a pointer holds the stick is remembered, not dropped: it has no effect now
    // but shows after the release.
    s.stick->SetExternalInput({-1, 0});
    ExpectVec(s.stick->Direction(), {0.5f, 0});
    s.ui->PointerUp(0, PointerButton::Left, kCentre);
    s.Frame();
    ExpectVec(s.stick->Direction(), {-1, 0});  // back to the external input
    // The external input is still (-1, 0) here, so disabling must override it, and at once, as no
    // frame follows.
    s.stick->SetEnabled(false);
    EXPECT_EQ(s.stick->Direction(), Vec2(0, 0));
    EXPECT_EQ(s.handle->anchoredPosition, Vec2(0, 0));
}

}  // namespace
}  // namespace engine
