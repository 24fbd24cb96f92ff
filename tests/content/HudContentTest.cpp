// The level's player and HUD as shipped: the generated level loaded headless
// by the game host, played through the UI's pointer events on the HUD's own
// controls (as a finger or the autoplay bot does).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "tests/content/LevelHost.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/SoundManager.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/flow/GameControll.h"
#include "game/flow/LevelLogic.h"
#include "game/flow/Tutorial.h"
#include "game/player/CustomInputs.h"
#include "game/player/FPSController.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/world/EnemyCaller.h"
#include "game/world/Item.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using engine::Vec3;

using contenttest::kFrame;

// The level (build index 1) loaded on its own, woken, past its opening fade.
// Of the main scene's services only the difficulty manager is stood in; the
// tutorial (which hides the drop button during its steps) counts as done.
class Level : public contenttest::LevelHost {
public:
    explicit Level(bool darkMode = false)
        : LevelHost("hud", "scenes/level.json", [darkMode](LevelHost& l) {
              l.host.Services().Prefs().SetInt(Tutorial::CompletedKey, 1);
              l.difficulty->SetDarkMode(darkMode);
          }) {
        EXPECT_TRUE(started);
        // The fade from black blocks pointers while it runs.
        Frame(120);
        player = Player::Instance.Get();
        inputs = MyFPSController::CustomInputs::Instance.Get();
    }
    template <typename T> T* Get(const std::string& id) {
        engine::SceneObject* o = Object(id);
        return o ? o->GetComponent<T>() : nullptr;
    }
    Vec2 Centre(const std::string& id) { return Get<engine::RectTransform>(id)->WorldRect().Center(); }
    // A finger tap: down and up on the element's centre, delivered in the next frame.
    void Tap(const std::string& id) {
        const Vec2 at = Centre(id);
        host.Ui().PointerDown(40, engine::PointerButton::Left, at);
        host.Ui().PointerUp(40, engine::PointerButton::Left, at);
        Frame(2);
    }
    bool Shown(const std::string& id) {
        auto* image = Get<engine::Image>(id);
        return image && image->IsLive();
    }
    float Alpha(const std::string& id) { return Get<engine::CanvasGroup>(id)->alpha; }
    // Loads a piece of scene into the level (an item to pick up).
    bool Place(const std::string& text) { return host.Scenes().LoadSceneFromJson(text, "test").ok; }
    Vec3 AimPoint(float distance) const {
        const engine::SceneTransform* eye = player->PlayerEyesCamera();
        return eye->Position() + eye->Forward() * distance;
    }

    Player* player = nullptr;
    MyFPSController::CustomInputs* inputs = nullptr;
};

std::string Errors(const engine::LogCapture& log) {
    std::string out;
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error) out += line.text + "\n";
    return out;
}

// A key floating where the player looks.
std::string KeyAt(const Vec3& p) {
    return R"({"objects": [{"id": "test_key", "name": "TestKey", "layer": "Item",
      "transform": {"position": [)" +
           std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + R"(]},
      "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                     {"type": "Item", "fields": {"_itemID": "MainDoorKey", "_models": [{"ref": "test_key_model"}]}}],
      "children": [{"id": "test_key_model", "name": "Model", "layer": "Item",
                    "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2]}}]}]}]})";
}

TEST(HudContent, LevelLoadsAndRunsWithoutErrors) {
    Level level;
    ASSERT_TRUE(level.loaded) << Errors(level.log);
    ASSERT_TRUE(level.host.Scenes().IsLoaded(1));
    ASSERT_NE(level.player, nullptr);
    ASSERT_NE(level.inputs, nullptr);
    EXPECT_EQ(Errors(level.log), "");
    // The opening fade has lifted and lets pointers through again.
    EXPECT_FLOAT_EQ(level.Alpha("hud_fade_screen"), 0.0f);
    EXPECT_FALSE(level.Get<engine::CanvasGroup>("hud_fade_screen")->blocksRaycasts);
    // The player stands on the floor with the eye at human height.
    EXPECT_TRUE(level.player->IsGrounded());
    const float eye = level.player->PlayerEyesCamera()->Position().y - level.player->Owner().Transform().Position().y;
    EXPECT_NEAR(eye, 1.6f, 0.05f);
}

TEST(HudContent, FlashlightShinesInDarkModeOnly) {
    for (bool dark : {false, true}) {
        Level level(dark);
        ASSERT_TRUE(level.loaded) << Errors(level.log);
        EXPECT_EQ(level.Object("player_flashlight")->ActiveInHierarchy(), dark) << "dark mode " << dark;
    }
}

// Interact picks up the aimed key (the drop button appears); drop throws it.
TEST(HudContent, InteractAndDropButtonsReachThePlayer) {
    Level level;
    ASSERT_TRUE(level.loaded) << Errors(level.log);
    auto* inventory = level.player->GetComponent<Inventory>();
    ASSERT_TRUE(level.Place(KeyAt(level.AimPoint(0.8f))));
    level.Frame(2);
    ASSERT_TRUE(level.Shown("hud_interact_button")) << "aiming at the key shows the interact button";
    EXPECT_FALSE(level.Shown("hud_drop_button"));

    level.Tap("hud_interact_button");
    ASSERT_NE(inventory->Item(), nullptr);
    EXPECT_TRUE(level.Shown("hud_drop_button"));

    level.Tap("hud_drop_button");
    EXPECT_EQ(inventory->Item(), nullptr);
    EXPECT_FALSE(level.Shown("hud_drop_button"));
}

TEST(HudContent, CrouchButtonTogglesAndSwapsItsImages) {
    Level level;
    ASSERT_TRUE(level.loaded) << Errors(level.log);
    EXPECT_TRUE(level.Shown("hud_stand_image"));
    EXPECT_FALSE(level.Shown("hud_crouch_image"));
    level.Tap("hud_crouch_button");
    EXPECT_TRUE(level.player->IsCrouch());
    EXPECT_FALSE(level.Shown("hud_stand_image"));
    EXPECT_TRUE(level.Shown("hud_crouch_image"));
    level.Frame(30);  // the camera settles at the crouched height
    level.Tap("hud_crouch_button");
    EXPECT_FALSE(level.player->IsCrouch());
    EXPECT_TRUE(level.Shown("hud_stand_image"));
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// On phone, tablet and desktop screens every control lies on the screen, clear
// of the others and big enough for a thumb; the stick is on the left, the
// buttons on the right; and a tap still lands on its button.
TEST(HudContent, ControlsFitEveryScreenShape) {
    Level level;
    ASSERT_TRUE(level.loaded) << Errors(level.log);
    const char* controls[] = {"hud_joystick", "hud_interact_button", "hud_crouch_button", "hud_drop_button",
                              "hud_unhide_button", "hud_pause_button"};
    for (Vec2 screen : {Vec2(1280, 720), Vec2(2340, 1080), Vec2(1920, 1080), Vec2(1024, 768), Vec2(800, 480)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        level.host.Ui().SetScreenSize(screen);
        std::vector<engine::Rect> rects;
        for (const char* id : controls) {
            const engine::Rect r = level.Get<engine::RectTransform>(id)->WorldRect();
            EXPECT_GE(r.x, 0.0f) << id;
            EXPECT_GE(r.y, 0.0f) << id;
            EXPECT_LE(r.x + r.width, screen.x) << id;
            EXPECT_LE(r.y + r.height, screen.y) << id;
            EXPECT_GE(std::min(r.width, r.height), 0.1f * screen.y) << id;
            for (size_t i = 0; i < rects.size(); ++i) EXPECT_FALSE(Overlap(r, rects[i])) << id << " and " << controls[i];
            rects.push_back(r);
        }
        EXPECT_LT(rects[0].Center().x, screen.x * 0.5f);
        for (size_t i = 1; i < rects.size(); ++i) EXPECT_GT(rects[i].Center().x, screen.x * 0.5f) << controls[i];
        level.Tap("hud_crouch_button");
        EXPECT_TRUE(level.player->IsCrouch());
        level.Frame(30);
        level.Tap("hud_crouch_button");
        EXPECT_FALSE(level.player->IsCrouch());
        level.Frame(30);
    }
}

// The on-screen controls belong to the player's hands: a right-to-left
// language leaves the joystick, the look field and the action buttons where
// they are (the rest of the HUD mirrors).
TEST(HudContent, ControlsKeepTheirSidesInARightToLeftLanguage) {
    Level level;
    ASSERT_TRUE(level.loaded) << Errors(level.log);
    const char* controls[] = {"hud_joystick", "hud_look_field", "hud_interact_button", "hud_crouch_button",
                              "hud_drop_button"};
    std::vector<engine::Rect> english;
    for (const char* id : controls) english.push_back(level.Get<engine::RectTransform>(id)->WorldRect());
    level.host.Services().Localization().SetLanguage("ar");
    for (size_t i = 0; i < english.size(); ++i) {
        const engine::Rect r = level.Get<engine::RectTransform>(controls[i])->WorldRect();
        EXPECT_EQ(r.x, english[i].x) << controls[i];
        EXPECT_EQ(r.width, english[i].width) << controls[i];
    }
}

// Full deflection forward for half a second walks about 2 m along the view.
TEST(HudContent, JoystickWalksThePlayer) {
    Level level;
    ASSERT_TRUE(level.loaded) << Errors(level.log);
    engine::SceneTransform& body = level.player->Owner().Transform();
    const Vec3 start = body.Position();
    const Vec3 forward = body.Forward();
    const Vec2 centre = level.Centre("hud_joystick");
    const float half = level.Get<engine::RectTransform>("hud_joystick")->WorldRect().Size().y * 0.5f;
    level.host.Ui().PointerDown(41, engine::PointerButton::Left, centre);
    level.host.Ui().PointerMove(41, centre + Vec2(0.0f, half));
    level.Frame(30);
    EXPECT_GT(glm::length(level.inputs->Move()), 0.99f);
    const Vec3 moved = body.Position() - start;
    EXPECT_GT(glm::dot(moved, forward), 1.0f);
    level.host.Ui().PointerUp(41, engine::PointerButton::Left, centre + Vec2(0.0f, half));
    level.Frame(2);
    EXPECT_EQ(level.inputs->Move(), Vec2(0.0f));
}

// The desktop keys press the same on-screen controls: W walks, C crouches,
// P pauses and Escape resumes.
TEST(HudContent, DesktopKeysDriveTheHud) {
    Level level;
    ASSERT_TRUE(level.loaded) << Errors(level.log);
    engine::Input& input = level.host.Platform().GetInput();
    auto key = [&](engine::Key k) {
        input.KeyDown(k);
        level.Frame(2);
        input.KeyUp(k);
        level.Frame(2);
    };
    engine::SceneTransform& body = level.player->Owner().Transform();
    const Vec3 start = body.Position();
    input.KeyDown(engine::Key::W);
    level.Frame(30);
    input.KeyUp(engine::Key::W);
    level.Frame(2);
    EXPECT_GT(glm::dot(body.Position() - start, body.Forward()), 1.0f);

    key(engine::Key::C);
    EXPECT_TRUE(level.player->IsCrouch());
    key(engine::Key::P);
    EXPECT_TRUE(level.Object("hud_pause_panel")->ActiveSelf());
    EXPECT_EQ(level.host.Runtime().Time().TimeScale(), 0.0f);
    key(engine::Key::Escape);
    EXPECT_FALSE(level.Object("hud_pause_panel")->ActiveSelf());
    EXPECT_EQ(level.host.Runtime().Time().TimeScale(), 1.0f);
}

// A drag over the look field turns the body (sideways) and the pivot (up and down).
TEST(HudContent, LookDragTurnsTheView) {
    Level level;
    ASSERT_TRUE(level.loaded) << Errors(level.log);
    auto* fps = level.player->GetComponent<MyFPSController::FPSController>();
    engine::SceneTransform& body = level.player->Owner().Transform();
    const Vec3 before = body.Forward();
    const Vec2 at = level.Centre("hud_look_field");
    const float pixelsPerUnit = level.host.Ui().ScreenSize().y / 720.0f;  // the canvas's scale at 16:9
    level.host.Ui().PointerDown(42, engine::PointerButton::Left, at);
    level.Frame();
    level.host.Ui().PointerMove(42, at + Vec2(200.0f * pixelsPerUnit, 0.0f));
    level.Frame();
    // 200 canvas units x 0.15 look gain: 30 degrees to the right.
    const Vec3 after = body.Forward();
    const float turned = glm::degrees(std::acos(std::clamp(glm::dot(before, after), -1.0f, 1.0f)));
    EXPECT_NEAR(turned, 30.0f, 1.0f);
    // Dragging up looks up (negative pitch).
    level.host.Ui().PointerMove(42, at + Vec2(200.0f * pixelsPerUnit, 100.0f * pixelsPerUnit));
    level.Frame();
    EXPECT_NEAR(fps->Pitch(), -15.0f, 0.5f);
    level.host.Ui().PointerUp(42, engine::PointerButton::Left, at);
    level.Frame();
}

// A finger belongs to what it pressed. A look drag that crosses the drop
// button (shown while an item is held) turns the view in full and drops
// nothing; a press on the drop button that slides onto the look field does
// not turn the view; a press on a panel button lifted off it is no click.
TEST(HudContent, AFingerBelongsToTheControlItPressed) {
    Level level;
    ASSERT_TRUE(level.loaded) << Errors(level.log);
    auto* inventory = level.player->GetComponent<Inventory>();
    ASSERT_TRUE(level.Place(KeyAt(level.AimPoint(0.8f))));
    level.Frame(2);
    level.Tap("hud_interact_button");
    ASSERT_NE(inventory->Item(), nullptr);
    ASSERT_TRUE(level.Shown("hud_drop_button"));

    engine::UiSystem& ui = level.host.Ui();
    engine::SceneTransform& body = level.player->Owner().Transform();
    const auto yaw = [&] { return glm::degrees(std::atan2(body.Forward().x, body.Forward().z)); };
    const engine::Rect drop = level.Get<engine::RectTransform>("hud_drop_button")->WorldRect();
    const Vec2 start(drop.x - 300.0f, drop.Center().y);
    ASSERT_EQ(ui.Raycast(start), level.Object("hud_look_field"));
    ASSERT_EQ(ui.Raycast(drop.Center()), level.Object("hud_drop_button"));

    // Rightwards in 20-pixel moves, one a frame, into the button's middle.
    const float before = yaw();
    ui.PointerDown(43, engine::PointerButton::Left, start);
    level.Frame();
    Vec2 at = start;
    while (at.x + 20.0f <= drop.Center().x) {
        at.x += 20.0f;
        ui.PointerMove(43, at);
        level.Frame();
    }
    ui.PointerUp(43, engine::PointerButton::Left, at);
    level.Frame(2);
    // Canvas scale 1 at 1280 x 720; 0.15 degrees of yaw per unit.
    const float asked = (at.x - start.x) * 0.15f;
    ASSERT_GT(asked, 40.0f);
    float turned = yaw() - before;
    if (turned < -180.0f) turned += 360.0f;
    if (turned > 180.0f) turned -= 360.0f;
    EXPECT_NEAR(turned, asked, 0.5f);
    EXPECT_NE(inventory->Item(), nullptr) << "lifted over the drop button after a look drag";

    // The other way: the drop button acts on its press (it drops at once);
    // the finger sliding off it onto the look field turns nothing.
    const float still = yaw();
    ui.PointerDown(44, engine::PointerButton::Left, drop.Center());
    level.Frame();
    EXPECT_EQ(inventory->Item(), nullptr);
    for (Vec2 p = drop.Center(); p.x > start.x;) {
        p.x -= 20.0f;
        ui.PointerMove(44, p);
        level.Frame();
    }
    ui.PointerUp(44, engine::PointerButton::Left, start);
    level.Frame(2);
    EXPECT_NEAR(yaw(), still, 1e-3f);

    // A panel button acts on its click: pressed, slid off and lifted
    // elsewhere, it does nothing.
    level.Tap("hud_pause_button");
    ASSERT_TRUE(GameControll::Instance->IsPaused());
    const Vec2 resume = level.Centre("hud_pause_resume_button");
    const Vec2 off = resume + Vec2(0.0f, level.Get<engine::RectTransform>("hud_pause_resume_button")->WorldRect().height);
    ASSERT_NE(ui.Raycast(off), level.Object("hud_pause_resume_button"));
    ui.PointerDown(45, engine::PointerButton::Left, resume);
    level.Frame();
    ui.PointerMove(45, off);
    level.Frame();
    ui.PointerUp(45, engine::PointerButton::Left, off);
    level.Frame(2);
    EXPECT_TRUE(GameControll::Instance->IsPaused()) << "a press that left the resume button";
}

// A house item makes no noise while it is carried, even when the player
// walks into a wall with it; thrown, it calls the enemy where it lands.
TEST(HudContent, AThrownItemCallsTheEnemyWhereItLands) {
    Level level;
    ASSERT_TRUE(level.loaded) << Errors(level.log);
    auto* inventory = level.player->GetComponent<Inventory>();
    engine::SceneObject* hammer = level.Object("house_item_hammer");
    ASSERT_NE(hammer, nullptr);
    hammer->SetParent(nullptr);
    hammer->Transform().SetPosition(level.AimPoint(0.8f));
    level.Frame(2);
    level.Tap("hud_interact_button");
    ASSERT_EQ(inventory->Item(), hammer->GetComponent<Item>());

    std::vector<Vec3> calls;
    engine::Subscription listen = EnemyCaller::CallEnemyEvent.Subscribe([&](Vec3 at) { calls.push_back(at); });
    engine::Input& input = level.host.Platform().GetInput();
    input.KeyDown(engine::Key::W);  // across the living room and into its wall
    level.Frame(180);
    input.KeyUp(engine::Key::W);
    level.Frame(2);
    EXPECT_TRUE(calls.empty()) << "a carried item made " << calls.size() << " noises";

    level.Tap("hud_drop_button");
    ASSERT_EQ(inventory->Item(), nullptr);
    level.Frame(120);
    ASSERT_FALSE(calls.empty()) << "the thrown hammer landed without a noise";
    // Thrown at the wall ahead: it hits the wall, then the floor, and slides a little.
    EXPECT_LT(glm::distance(calls.back(), hammer->Transform().Position()), 1.5f);
}

// The pause button freezes the house and shows the panel; the resume button
// or a second press of the pause button (drawn over the panel) resumes.
TEST(HudContent, PauseAndResume) {
    for (const char* resume : {"hud_pause_resume_button", "hud_pause_button"}) {
        SCOPED_TRACE(resume);
        Level level;
        ASSERT_TRUE(level.loaded) << Errors(level.log);
        engine::SceneObject* panel = level.Object("hud_pause_panel");
        level.Tap("hud_pause_button");
        EXPECT_EQ(level.host.Runtime().Time().TimeScale(), 0.0f);
        EXPECT_TRUE(panel->ActiveSelf());
        EXPECT_TRUE(GameControll::Instance->IsPaused());
        level.Tap(resume);
        EXPECT_EQ(level.host.Runtime().Time().TimeScale(), 1.0f);
        EXPECT_FALSE(panel->ActiveSelf());
        EXPECT_FALSE(GameControll::Instance->IsPaused());
    }
}

// Without the main scene there is no menu to go to; what matters is that the
// level logic listens to every exit button.
TEST(HudContent, ExitButtonsAreBoundToTheLevelLogic) {
    Level level;
    ASSERT_TRUE(level.loaded) << Errors(level.log);
    for (const char* id : {"hud_pause_exit_button", "hud_game_over_panel_exit_button", "hud_win_panel_exit_button"}) {
        auto* button = level.Get<engine::Button>(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->onClick.ListenerCount(), 1u) << id;
    }
    // The end panels show their exit button a moment after they open.
    LevelLogic::Instance->GameOver();
    level.Frame(30);
    EXPECT_FALSE(level.Object("hud_game_over_panel_exit_button")->ActiveSelf());
    level.Frame(90);
    EXPECT_TRUE(level.Object("hud_game_over_panel_exit_button")->ActiveInHierarchy());
    EXPECT_EQ(level.host.Runtime().Time().TimeScale(), 0.0f);
    // The finished game stays frozen: the panel covers the pause button.
    level.Tap("hud_pause_button");
    level.Tap("hud_pause_button");
    EXPECT_EQ(level.host.Runtime().Time().TimeScale(), 0.0f);
    EXPECT_FALSE(GameControll::Instance->IsPaused());
}

// Three lives: two catches respawn with the count shown, the third ends the game.
TEST(HudContent, CatchesCountDownTheLives) {
    Level level;
    ASSERT_TRUE(level.loaded) << Errors(level.log);
    auto* count = level.Get<engine::Text>("hud_life_count_text");
    engine::SceneObject* gotcha = level.Object("hud_gotcha_panel");
    for (const char* left : {"2", "1"}) {
        LevelLogic::Instance->ShowGotchaPanel();
        EXPECT_TRUE(gotcha->ActiveSelf());
        EXPECT_EQ(count->text, left);
        level.Frame(180);  // the pop-up closes itself
        EXPECT_FALSE(gotcha->ActiveSelf());
    }
    EXPECT_FALSE(level.Object("hud_game_over_panel")->ActiveSelf());
    LevelLogic::Instance->ShowGotchaPanel();
    EXPECT_TRUE(level.Object("hud_game_over_panel")->ActiveSelf());
}

TEST(HudContent, LockMessageShowsAndFades) {
    Level level;
    ASSERT_TRUE(level.loaded) << Errors(level.log);
    LevelLogic::Instance->ShowLockInfo("Locked");
    level.Frame(30);
    EXPECT_EQ(level.Get<engine::Text>("hud_lock_info_text")->text, "Locked");
    EXPECT_NEAR(level.Alpha("hud_lock_info_panel"), 1.0f, 1e-4f);
    level.Frame(210);
    EXPECT_NEAR(level.Alpha("hud_lock_info_panel"), 0.0f, 1e-4f);
}

// The level logic's fade and blood clips exist and move their overlays.
TEST(HudContent, FadeAndBloodClips) {
    Level level;
    ASSERT_TRUE(level.loaded) << Errors(level.log);
    LevelLogic::Instance->ScreenFade(1);
    level.Frame(70);
    EXPECT_NEAR(level.Alpha("hud_fade_screen"), 1.0f, 1e-4f);
    LevelLogic::Instance->ScreenFade(0);
    level.Frame(10);
    EXPECT_NEAR(level.Alpha("hud_fade_screen"), 1.0f, 1e-4f);  // held black for a moment
    level.Frame(90);
    EXPECT_NEAR(level.Alpha("hud_fade_screen"), 0.0f, 1e-4f);

    LevelLogic::Instance->ScreenBlood(0);
    level.Frame(10);
    EXPECT_GT(level.Alpha("hud_blood_screen"), 0.6f);
    level.Frame(180);
    EXPECT_NEAR(level.Alpha("hud_blood_screen"), 0.0f, 1e-4f);
    LevelLogic::Instance->ScreenBlood(1);
    level.Frame(36);
    EXPECT_GT(level.Alpha("hud_blood_screen"), 0.4f);
}

// Two sounds at once take two emitters (the one made at start and, if the
// house left no other free, a new one); both are free again once their clips
// end, and the next sound reuses the first emitter.
TEST(HudContent, SoundManagerPoolsItsEmitters) {
    Level level;
    ASSERT_TRUE(level.loaded) << Errors(level.log);
    ASSERT_NE(SoundManager::Instance, nullptr);
    auto* pool = SoundManager::Instance->Pool();
    ASSERT_NE(pool, nullptr);
    for (int i = 0; i < 600 && !pool->SpawnedList().empty(); ++i) level.Frame();  // sounds of the house settling
    ASSERT_TRUE(pool->SpawnedList().empty());
    // The house stands still (no door of the patrolling enemy joins in); sound runs on real time.
    level.host.Runtime().Time().SetTimeScale(0.0f);
    const size_t before = pool->Pool().size();
    ASSERT_GE(before, 1u);
    const engine::SoundClipPtr clip = engine::AudioSystem::Of(level.host.Runtime()).Sounds().Get("door_open");
    ASSERT_TRUE(clip);
    SoundManager::Instance->PlayAtPoint(clip, {1.0f, 1.0f, 1.0f});
    SoundManager::Instance->PlayAtPoint(clip, {2.0f, 1.0f, 1.0f});
    EXPECT_EQ(pool->Pool().size(), std::max<size_t>(before, 2));
    EXPECT_EQ(pool->SpawnedList().size(), 2u);
    // Emitters live under the sound manager.
    for (engine::Component* c : pool->Pool()) EXPECT_EQ(c->Owner().Parent(), &SoundManager::Instance->Owner());
    level.Frame(int(clip->Length() * 60.0f) + 10);
    EXPECT_TRUE(pool->SpawnedList().empty());
    SoundManager::Instance->PlayAtPoint(clip, {1.0f, 1.0f, 1.0f});
    ASSERT_EQ(pool->SpawnedList().size(), 1u);
    EXPECT_EQ(pool->SpawnedList()[0], pool->Pool()[0]);
}

}  // namespace
