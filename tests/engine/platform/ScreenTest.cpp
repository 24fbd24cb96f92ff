/*
 * Checks the safe area a Screen reports when a notch is simulated, and the counting and logging
 * done by Vibration. The notch is given as text or as a fraction and is combined with the size
 * from SetSize when the safe area is read. Tests that look at log output open a LogCapture before
 * the object under test exists, so nothing it logs is missed.
 */
#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Vibration.h"

namespace engine {
namespace {

TEST(ScreenTest, SafeAreaIsTheWholeScreenUnlessANotchIsSimulated) {
    struct Case {
        const char* setting;
        Rect safe;
    };
    // A notch takes height away: 720 - 44 = 676, and 10% of 720 is 72, leaving 648. A notch larger
    // than the screen leaves height 0, not a negative one.
    const Case cases[] = {
        {"", {0, 0, 1280, 720}},
        {"0", {0, 0, 1280, 720}},
        {"44", {0, 0, 1280, 676}},
        {"10%", {0, 0, 1280, 648}},
        {"5000", {0, 0, 1280, 0}},
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.SetSize(1280, 720);
        screen.ApplyNotchSetting(c.setting);
        EXPECT_EQ(screen.SafeArea(), c.safe) << c.setting;
    }
}

TEST(ScreenTest, BadNotchSettingIsLoggedAndIgnored) {
    for (const char* bad : {"abc", "-4", "12px", "150%", "%"}) {
        LogCapture log;
        Screen screen;
        screen.ApplyNotchSetting(bad);
        EXPECT_EQ(screen.SimulatedNotchPixels(), 0) << bad;
        EXPECT_TRUE(log.ContainsError("SHUTIN_SIMULATE_NOTCH")) << bad;
    }
}

TEST(ScreenTest, FractionalNotchFollowsResizesAndDpiHasADefault) {
    Screen screen;
    screen.SetSimulatedNotchFraction(0.1f);
    screen.SetSize(800, 400);
    EXPECT_EQ(screen.SafeArea().height, 360.0f);
    // The fraction is kept rather than the pixels it once gave: 0.1 of 400 leaves 360, and 0.1 of
    // 1000 leaves 900.
    screen.SetSize(800, 1000);
    EXPECT_EQ(screen.SafeArea().height, 900.0f);
    screen.SetDpi(0.0f);
    EXPECT_EQ(screen.Dpi(), Screen::DefaultDpi);
    screen.SetDpi(326.0f);
    EXPECT_EQ(screen.Dpi(), 326.0f);
    EXPECT_FALSE(screen.IsMobile());
}

TEST(VibrationTest, EnabledFlagGatesRequestsAndAMissingDeviceIsLoggedOnce) {
    LogCapture log;
    Vibration vibration;
    EXPECT_TRUE(vibration.Enabled()) << "on when the application starts";
    vibration.SetEnabled(false);
    vibration.Vibrate();
    EXPECT_EQ(vibration.RequestCount(), 0);
    vibration.SetEnabled(true);
    vibration.Vibrate();
    vibration.Vibrate(100, 0.5f);
    EXPECT_EQ(vibration.RequestCount(), 2);
    // The message depends on the machine, so it is checked only without a device. Two accepted
    // requests must give one line.
    if (!vibration.HasDevice()) {
        EXPECT_EQ(log.Count("Vibration: no haptic device, vibrations are ignored"), 1);
    }
}

}  // namespace
}  // namespace engine
