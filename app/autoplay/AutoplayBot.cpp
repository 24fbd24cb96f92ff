#include "app/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/GameHost.h"
#include "app/ScenarioProbe.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "game/enemy/Enemy.h"
#include "game/flow/DifficultyLevelManager.h"
#include "game/flow/GameLogic.h"
#include "game/flow/LevelLogic.h"
#include "game/player/FPSController.h"
#include "game/player/FixedTouchField.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/settings/Settings.h"
#include "game/ui/PausePanel.h"
#include "game/world/CarConstructor.h"
#include "game/world/Door.h"
#include "game/world/EnemyCaller.h"
#include "game/world/DropCaller.h"
#include "game/world/PushCaller.h"
#include "game/world/HidePlace.h"
#include "game/world/Item.h"
#include "game/world/ItemHandler.h"
#include "game/world/Puzzle.h"
#include "game/world/PuzzleBlock.h"
#include "game/world/WallBreaker.h"
#include "app/autoplay/PuzzleSolver.h"
#include "engine/ui/Button.h"

namespace app {

using autoplay::LevelGraph;
using autoplay::Route;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Length of one simulated frame, and the unit of the bot's clock: waits are counted in frames, so
// 60 frames are one second of game time.
constexpr float kStep = 1.0f / 60.0f;
constexpr int kTapGap = 30;       // frames between two interact taps
constexpr int kTapSettle = 20;    // frames a tap's effect gets before it is judged
constexpr int kStuckFrames = 90;  // frames without progress before a wiggle
constexpr float kArrive = 0.3f;   // metres from a stand point that count as there

// The HUD's controls (tools/scenegen/Hud.cpp names them).
constexpr const char* kJoystick = "HUD/Controls/Joystick";
constexpr const char* kLookField = "HUD/Controls/LookField";
constexpr const char* kInteract = "HUD/Controls/InteractButton";
constexpr const char* kDrop = "HUD/Controls/DropButton";
constexpr const char* kUnhide = "HUD/Controls/UnhideButton";
// The menu's controls (tools/scenegen/MainMenu.cpp).
constexpr const char* kDifficultySlider = "menu_difficulty";
constexpr const char* kPlay = "menu_play";
constexpr const char* kPlayGhost = "menu_play_ghost";

// The order matters: a name's place here is the index DifficultyIndex returns and the value Menu
// looks for on the slider.
const char* kLevels[] = {"Ghost", "Easy", "Normal", "Hard", "Extreme"};

// Brings an angle into -180 to 180, so a turn goes the short way round: 350 becomes -10.
float Wrap180(float degrees) {
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}
// Yaw is 0 along +z and grows towards +x, so (1, 0, 0) gives 90 degrees. Height plays no part.
float YawOf(const Vec3& v) { return glm::degrees(std::atan2(v.x, v.z)); }
// Distance on the ground plane, so a point at eye height or on the floor below counts the same.
float Horizontal(const Vec3& a, const Vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Reflected fields of a component, references as objects.
struct Reflected {
    // Writing a field runs the context's callback for each object reference in it. The callback
    // makes up a key from the instance id and remembers the object under it, so Object can go from
    // the JSON back to a pointer. The callback holds the address of this struct, so a copy would
    // still fill the first one's map.
    const engine::TypeRegistry& types;
    // Filled only as a side effect of Read, so a key can be resolved only by the instance that did
    // the reading.
    std::map<std::string, SceneObject*> objects;
    engine::FieldWriteContext context{types, [this](const SceneObject& o) {
                                          const std::string key = "#" + std::to_string(o.InstanceId());
                                          objects[key] = const_cast<SceneObject*>(&o);
                                          return key;
                                      }};
    explicit Reflected(const engine::TypeRegistry& t) : types(t) {}
    // Gives null JSON for an unregistered type or an unknown field, which is why callers test the
    // kind of the result before they use it.
    engine::Json Read(const engine::Component& c, const std::string& field) {
        const engine::TypeInfo* info = types.TypeOf(c);
        const engine::FieldInfo* f = info ? info->FindField(field) : nullptr;
        return f ? f->write(c, context) : engine::Json();
    }
    SceneObject* Object(const engine::Component& c, const std::string& field) {
        const engine::Json j = Read(c, field);
        std::string key;
        if (j.is_string()) key = j.get<std::string>();
        else if (j.is_object() && j.contains("ref")) key = j["ref"].get<std::string>();
        // An unset reference leaves the key empty. The stored keys all begin with '#', so that
        // finds nothing and the result is null.
        auto it = objects.find(key);
        return it == objects.end() ? nullptr : it->second;
    }
};

// Whether the 2D segment a-b (x, z) crosses the door's footprint.
bool Crosses(const Vec3& a, const Vec3& b, const autoplay::GraphBarrier& door) {
    // Both ends are turned into the door's own frame, where the footprint is a plain box around
    // the origin, whatever way the door faces.
    const engine::Quat inv = glm::inverse(door.rotation);
    const Vec3 p = inv * (a - door.centre), q = inv * (b - door.centre);
    // The box is widened by 0.3 m on each side, so a path that only brushes past the leaf counts
    // as crossing it.
    const float hx = door.halfSize.x + 0.3f, hz = door.halfSize.z + 0.3f;
    // The part of the segment still inside the box, as fractions of its length; each axis can only
    // shrink it.
    float t0 = 0.0f, t1 = 1.0f;
    const float d[2] = {q.x - p.x, q.z - p.z}, s[2] = {p.x, p.z}, h[2] = {hx, hz};
    for (int k = 0; k < 2; ++k) {
        // The segment runs parallel to this pair of sides: it is either between them all the way
        // or never, and dividing by its length here would fail.
        if (std::fabs(d[k]) < 1e-6f) {
            if (std::fabs(s[k]) > h[k]) return false;
            continue;
        }
        // Where the segment enters and leaves this pair of sides. From -2 to 2 with a half size of
        // 0.8, d is 4, so it enters at 0.3 and leaves at 0.7.
        float ta = (-h[k] - s[k]) / d[k], tb = (h[k] - s[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        // The axes share no stretch, so the segment passes by the box.
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

// Compares without regard to case, so "hard" gives 3; an unknown name gives -1, which callers must
// test before indexing kLevels.
int DifficultyIndex(const std::string& name) {
    for (int i = 0; i < 5; ++i) {
        std::string a = name, b = kLevels[i];
        std::transform(a.begin(), a.end(), a.begin(), ::tolower);
        std::transform(b.begin(), b.end(), b.begin(), ::tolower);
        if (a == b) return i;
    }
    return -1;
}

AutoplayBot::AutoplayBot(GameHost& host, AutoplaySettings settings) : _host(host), _settings(std::move(settings)) {
    // Only the variable's presence counts; whatever it is set to, the debug lines are on.
    _debug = std::getenv("SHUTIN_AUTOPLAY_DEBUG") != nullptr;
}

AutoplayBot::~AutoplayBot() = default;

// Game time from the frame count, so it does not depend on how fast the machine runs: 600 frames
// are 10 seconds.
double AutoplayBot::Now() const { return double(_frame) * kStep; }
double AutoplayBot::Seconds() const { return Now(); }

void AutoplayBot::Say(const std::string& text) const {
    std::printf("[%7.1f s] %s\n", Now(), text.c_str());
    // Flushed line by line, so progress shows at once even when the output goes to a pipe or a
    // file.
    std::fflush(stdout);
}

template <typename T> T* AutoplayBot::Live() const { return _host.Runtime().FindObjectOfType<T>(); }

// The player found at the start of this frame's Poll; null while no scene has one.
Player* AutoplayBot::Me() const { return _me.Get(); }

SceneObject* AutoplayBot::Find(const std::string& path) const {
    ScenarioProbe probe(_host.Runtime(), _host.Scenes(), _host.Types());
    return probe.Find(path);
}

// Shown and pressable: active, and its image (if any) enabled.
bool AutoplayBot::Visible(SceneObject* o) const {
    if (!o || !o->ActiveInHierarchy()) return false;
    // A control can be active but have its image switched off; such a one counts as hidden.
    // Without a graphic, being active is enough.
    if (auto* g = o->GetComponent<engine::Graphic>()) return g->Enabled();
    return true;
}

// Steps the game until something calls Finish, and gives the exit code: 0 for a win, 1 for
// anything else. The bot's own logic runs inside driver.Run, through Poll.
int AutoplayBot::Run() {
    engine::Runtime& rt = _host.Runtime();
    _input = &_host.Platform().GetInput();
    _host.Platform().AddInputSource(this);
    std::printf("autoplay: %s route, difficulty %s, budget %.0f s of game time\n", autoplay::RouteName(_settings.route),
                _settings.difficulty.c_str(), _settings.budgetSeconds);
    if (!_host.LoadScene(0)) {
        Finish(false, "the main scene did not load");
    } else {
        engine::FixedStepDriver driver(rt, kStep);
        while (!_finished) {
            if (rt.QuitRequested()) {
                Finish(false, "the game quit");
                break;
            }
            // One frame at a time, so an ending, a quit or a spent budget is noticed before the
            // next frame starts.
            driver.Run(1);
            // Poll may have ended the run during this frame; that outcome stands and the budget is
            // not looked at.
            if (!_finished && Now() >= _settings.budgetSeconds) {
                Finish(false, "the budget of " + std::to_string(int(_settings.budgetSeconds)) +
                                  " s ran out" + (_task.what.empty() ? "" : " while " + _task.what));
            }
        }
    }
    // The platform holds a plain pointer to this bot, which RunAutoplay keeps on its stack, so it
    // must be taken out before Run returns.
    _host.Platform().RemoveInputSource(this);
    return _won ? 0 : 1;
}

void AutoplayBot::Finish(bool won, const std::string& outcome) {
    if (_finished) return;
    _finished = true;
    _won = won;
    _outcome = outcome;
    _phase = Phase::Done;
    if (_input) {
        Lift(_stick);
        Lift(_look);
        Lift(_tap);
    }
    // One line per game: the outcome, the time, the catches and their causes.
    char line[160];
    std::snprintf(line, sizeof line, "%s in %.1f s of game time, %zu catch%s", won ? "WON" : "FAILED", Now(),
                  _catches.size(), _catches.size() == 1 ? "" : "es");
    std::string causes;
    for (size_t i = 0; i < _catches.size(); ++i) causes += (i ? "; " : " (") + _catches[i];
    if (!causes.empty()) causes += ")";
    std::printf("autoplay %s (%s): %s%s: %s\n", autoplay::RouteName(_settings.route), _settings.difficulty.c_str(), line,
                causes.c_str(), outcome.c_str());
    std::fflush(stdout);
}

// The bot's turn in each frame. The order counts: the clock goes first, then the player is looked
// up, then the last tap is lifted, so the steps after it may tap again.
void AutoplayBot::Poll(const engine::Input&, engine::PointerSink*, float) {
    if (_finished) return;
    ++_frame;
    // Looked up afresh each frame, as loading a scene can replace the player.
    _me = Live<Player>();
    // A tap lasts one frame.
    if (_tap.down) Lift(_tap);
    // While a screen lies over the game the phase does not run at all, so no control beneath it is
    // touched.
    if (Overlays()) return;
    switch (_phase) {
        case Phase::Menu: Menu(); break;
        case Phase::Loading: Loading(); break;
        case Phase::Level: Level(); break;
        case Phase::Done: break;
    }
}

// --- input ---------------------------------------------------------------------

void AutoplayBot::Press(Finger& f, const Vec2& at) {
    // A finger still down is lifted first, so each FingerDown gets its own FingerUp.
    if (f.down) Lift(f);
    // Each touch gets a new device number, so a new press is not taken for a move of the one
    // before.
    f.device = _nextDevice++;
    f.at = at;
    f.down = true;
    _input->FingerDown(f.device, at);
}

// Does nothing while the finger is up; a touch has to start with Press.
void AutoplayBot::MoveTo(Finger& f, const Vec2& at) {
    if (!f.down) return;
    f.at = at;
    _input->FingerMove(f.device, at);
}

// May be called at any time: a finger that is already up sends nothing. The touch ends where it
// was last moved to.
void AutoplayBot::Lift(Finger& f) {
    if (!f.down) return;
    f.down = false;
    _input->FingerUp(f.device, f.at);
}

// Puts the tap finger down in the middle of the object; Poll lifts it in the next frame. True
// means that the touch was sent, not that the object took it.
bool AutoplayBot::TapObject(SceneObject* o) {
    if (!o) return false;
    auto* rect = o->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    Press(_tap, rect->WorldRect().Center());
    return true;
}

// Holds the joystick at this deflection, x to the right and y forward. It has to be called each
// frame with the direction wanted then, because the finger stays where it was last put.
void AutoplayBot::Stick(const Vec2& deflection) {
    SceneObject* o = Find(kJoystick);
    auto* stick = o ? o->GetComponent<engine::Joystick>() : nullptr;
    // The joystick's background is preferred, as its size is the range the stick travels; the
    // object's own rectangle is the fallback.
    const engine::RectTransform* rect = stick && stick->background.Get() ? stick->background.Get()
                                                                        : (o ? o->GetComponent<engine::RectTransform>() : nullptr);
    // A deflection under 0.05 means let go, which is how Stop works.
    if (!rect || glm::length(deflection) < 0.05f) {
        Lift(_stick);
        return;
    }
    const engine::Rect r = rect->WorldRect();
    Vec2 d = deflection;
    if (glm::length(d) > 1.0f) d = glm::normalize(d);
    // Full deflection stops at 95 percent of the half size, inside the rim: on a background 200
    // pixels wide that is 95 pixels from the middle.
    const Vec2 at = r.Center() + d * (r.Size() * 0.5f) * 0.95f;
    if (_stick.down && stick && !stick->IsHeld()) {
        // The finger went down on something else (a fade still over the screen): lift it and touch again.
        Lift(_stick);
        return;
    }
    if (!_stick.down) {
        // The touch starts in the middle and moves out below in the same frame, so the deflection
        // is measured from the centre.
        Press(_stick, r.Center());
    }
    MoveTo(_stick, at);
}

// Turns the view by about these angles through a drag on the look field.
void AutoplayBot::Look(float yaw, float pitch) {
    SceneObject* o = Find(kLookField);
    auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    const engine::Rect r = rect->WorldRect();
    if (!_look.down) {
        _lookCentre = r.Center();
        Press(_look, _lookCentre);
        return;  // moves start in the next frame
    }
    float px = yaw / _yawPerPixel, py = pitch / _pitchPerPixel;
    // Small enough steps that a finger makes at least two moves before it
    // goes back to the middle: the field's first move only starts the drag.
    px = std::clamp(px, -60.0f, 60.0f);
    py = std::clamp(py, -60.0f, 60.0f);
    if (std::fabs(px) < 0.05f && std::fabs(py) < 0.05f) return;
    const Vec2 next = _look.at + Vec2(px, py);
    // Back to the middle before the finger leaves the field.
    if (glm::length(next - _lookCentre) > 0.3f * std::min(r.width, r.height)) {
        Lift(_look);
        return;
    }
    MoveTo(_look, next);
}

// --- the menu --------------------------------------------------------------------

// The ad stand-in's screens over the game: the consent question is declined,
// a full-screen ad closed once it lets itself be closed.
bool AutoplayBot::Overlays() {
    SceneObject* consent = Find("AdConsent");
    SceneObject* ad = Find("AdHouseAd");
    const bool shown = (consent && consent->ActiveInHierarchy()) || (ad && ad->ActiveInHierarchy());
    if (!shown) return false;
    // The stick and look fingers are let go, so the player does not keep walking or turning
    // beneath the screen.
    Lift(_stick);
    Lift(_look);
    // At most one tap in 20 frames, which gives the screen time to react. It still returns true,
    // so play stays on hold between taps.
    if (_frame - _overlayFrame < 20) return true;
    _overlayFrame = _frame;
    if (consent && consent->ActiveInHierarchy()) {
        if (!_saidConsent) Say("declining the ad consent question");
        _saidConsent = true;
        TapObject(Find("AdConsentDecline"));
    } else {
        TapObject(Find("AdClose"));
    }
    return true;
}

// Works in pairs of steps counted by _menuStep: an even step taps the slider, the odd one after it
// checks which level the game now has. A wrong level leads to another tap, the right one to the
// play button.
void AutoplayBot::Menu() {
    DifficultyLevelManager* levels = Live<DifficultyLevelManager>();
    // Waits for the managers to exist and for 30 frames to pass since the phase frame.
    if (!levels || !Live<GameLogic>() || _frame - _phaseFrame < 30) return;
    const int index = DifficultyIndex(_settings.difficulty);
    if (index < 0) {
        Finish(false, "unknown difficulty '" + _settings.difficulty + "'");
        return;
    }
    if (_menuStep % 2 == 0) {
        // Tap the slider where its range puts the chosen level.
        SceneObject* o = Find(kDifficultySlider);
        auto* slider = o ? o->GetComponent<engine::Slider>() : nullptr;
        if (!slider) {
            Finish(false, "the menu has no difficulty slider '" + std::string(kDifficultySlider) + "'");
            return;
        }
        // The handle moves within its parent, so that rectangle shows where each value lies; the
        // slider's own may be wider.
        const engine::RectTransform* area = nullptr;
        if (auto* handle = slider->handleRect.Get())
            if (SceneObject* parent = handle->Owner().Parent()) area = parent->GetComponent<engine::RectTransform>();
        if (!area) area = o->GetComponent<engine::RectTransform>();
        const engine::Rect r = area->WorldRect();
        const float range = slider->maxValue - slider->minValue;
        // The level's place along the track: with a range of 0 to 4, Hard (index 3) lies at 0.75
        // of the width. An empty range gives 0 instead of a division by zero.
        const float fraction = range != 0.0f ? (float(index) - slider->minValue) / range : 0.0f;
        const Vec2 at{r.x + r.width * std::clamp(fraction, 0.0f, 1.0f), r.y + r.height * 0.5f};
        Press(_tap, at);
        // Only a repeated tap gets here, so the last one had no effect; naming what lies at that
        // point tells whether something covers the slider.
        if (_menuStep > 0) {
            SceneObject* hit = _host.Ui().Raycast(at);
            Say("the slider did not take the tap; at that point is " + (hit ? "'" + hit->Path() + "'" : std::string("nothing")));
        }
        ++_menuStep;
        // Moving the phase frame back by 20 leaves 10 of the 30 frames that the test at the top
        // asks for.
        _phaseFrame = _frame - 20;  // judge it 10 frames later
        return;
    }
    if (levels->Difficulty().LevelName != kLevels[index]) {
        // Taps happen at steps 0, 2, 4, 6 and 8, so the fifth one without effect ends the run at
        // step 9.
        if (_menuStep > 8) {
            Finish(false, "the difficulty slider did not choose " + std::string(kLevels[index]));
            return;
        }
        ++_menuStep;
        return;
    }
    // The ghost button goes first when it is shown; otherwise the normal play button is used.
    SceneObject* play = Find(kPlayGhost);
    if (!play || !play->ActiveInHierarchy()) play = Find(kPlay);
    if (!play || !play->ActiveInHierarchy()) {
        Finish(false, "no play button is shown");
        return;
    }
    Say("menu: difficulty " + std::string(kLevels[index]) + ", tapping '" + play->Name() + "'");
    TapObject(play);
    _phase = Phase::Loading;
    _phaseFrame = _frame;
}

// Waits until the level can really be played: player, level logic and baked navmesh are there and
// a touch would reach the joystick. Each frame tests everything again; after a minute the run
// fails with a list of what is still wrong.
void AutoplayBot::Loading() {
    Player* player = Me();
    auto* surface = _host.Runtime().FindObjectOfType<engine::NavMeshSurface>();
    bool ready = player && player->Owner().ActiveInHierarchy() && Live<LevelLogic>() && surface && surface->Baked() &&
                 Find(kJoystick) && Find(kLookField);
    // Nothing over the controls any more (the level's fade from black).
    if (ready) {
        SceneObject* stick = Find(kJoystick);
        const engine::Rect r = stick->GetComponent<engine::RectTransform>()->WorldRect();
        // The topmost hit may be one of the joystick's children, so its parents are followed up.
        // Reaching the joystick means that nothing else covers it.
        SceneObject* top = _host.Ui().Raycast(r.Center());
        while (top && top != stick) top = top->Parent();
        ready = top == stick;
    }
    // A level that shows its win panel before anything was played has won by itself: no win of the bot's.
    if (LevelLogic* logic = Live<LevelLogic>()) {
        Reflected fields(_host.Types());
        if (SceneObject* win = fields.Object(*logic, "_gameWinPanel"); win && win->ActiveInHierarchy()) {
            Finish(false, "the win panel came up as the level loaded, before anything was played");
            return;
        }
    }
    if (!ready) {
        // 3600 frames are 60 seconds of game time, counted from the tap on the play button.
        if (_frame - _phaseFrame > 60 * 60) {
            std::string what;
            if (!player) what += " no player;";
            else if (!player->Owner().ActiveInHierarchy()) what += " the player is inactive;";
            if (!Live<LevelLogic>()) what += " no level logic;";
            if (!surface) what += " no navmesh surface;";
            else if (!surface->Baked()) what += " the navmesh did not bake;";
            if (!Find(kJoystick) || !Find(kLookField)) what += " no joystick or look field;";
            // Nothing is missing, so what keeps the level from starting is whatever lies over the
            // joystick; the message names it, along with any pause panel.
            if (what.empty()) {
                SceneObject* stick = Find(kJoystick);
                SceneObject* top = _host.Ui().Raycast(stick->GetComponent<engine::RectTransform>()->WorldRect().Center());
                what = " '" + (top ? top->Path() : std::string("nothing")) + "' lies over the joystick";
                if (top)
                    if (auto* g = top->GetComponent<engine::CanvasGroup>())
                        what += " (alpha " + std::to_string(g->alpha) + ", time scale " +
                                std::to_string(_host.Runtime().Time().TimeScale()) + ")";
                for (PausePanel* p : _host.Runtime().FindObjectsOfType<PausePanel>())
                    what += " paused by '" + p->Owner().Path() + "'";
                what += ";";
            }
            // Each reason ends with a semicolon, so cutting the last character leaves a clean
            // list.
            Finish(false, "the level did not load within a minute:" + what.substr(0, what.size() - 1));
        }
        return;
    }
    if (_frame - _phaseFrame < 60) return;  // let the level settle (placement, fades)
    // On failure StartLevel has already called Finish, which set the phase to Done, so there is
    // nothing more to do here.
    if (StartLevel()) {
        _phase = Phase::Level;
        _phaseFrame = _frame;
    }
}

bool AutoplayBot::StartLevel() {
    std::string error;
    _graph = LevelGraph::Build(_host.Runtime(), _host.Types(), error);
    if (!_graph) {
        Finish(false, "the level's graph: " + error);
        return false;
    }
    Say("level loaded: " + _graph->Describe());
    // Every noise the enemy hears, he hears too (and the enemy goes to it).
    _noiseSubscription = EnemyCaller::CallEnemyEvent.Subscribe([this](Vec3 at) {
        _noiseAt = at;
        _noiseTime = Now();
        if (_forecast) _forecast->Noise(Now(), at);
        if (const Player* me = Me()) {
            if (_frame - _noiseSaidFrame > 30)
                Say("a noise " + std::to_string(int(Horizontal(me->Owner().Transform().Position(), at))) + " m off" +
                    (_debug ? " (" + NoiseSource(at) + ")" : ""));
            _noiseSaidFrame = _frame;
        }
    });
    Reflected fields(_host.Types());
    if (LevelLogic* logic = Live<LevelLogic>()) {
        _winPanel = fields.Object(*logic, "_gameWinPanel");
        _overPanel = fields.Object(*logic, "_gameOverPanel");
        const engine::Json lives = fields.Read(*logic, "_lifeCount");
        if (lives.is_number_integer()) _lives = lives.get<int>();
        Say(std::to_string(_lives) + " lives");
    }
    // The view's gain: pixels of drag to degrees (look field gain, canvas scale, sensitivity, look speed).
    if (SceneObject* o = Find(kLookField))
        if (auto* field = o->GetComponent<FixedTouchField>()) {
            float gain = 0.15f, scale = 1.0f, rotation = 1.0f, sensitivity = 1.0f;
            bool invertX = false, invertY = true;
            if (auto j = fields.Read(*field, "_magnitudeMultiplier"); j.is_number()) gain = j.get<float>();
            if (auto j = fields.Read(*field, "_invertXOutputValue"); j.is_boolean()) invertX = j.get<bool>();
            if (auto j = fields.Read(*field, "_invertYOutputValue"); j.is_boolean()) invertY = j.get<bool>();
            if (SceneObject* c = fields.Object(*field, "_canvas"))
                if (auto* canvas = c->GetComponent<engine::Canvas>()) scale = std::max(0.01f, canvas->ScaleFactor());
            if (auto* fps = Me()->GetComponent<MyFPSController::FPSController>())
                if (auto j = fields.Read(*fps, "_rotationSpeed"); j.is_number()) rotation = j.get<float>();
            if (Live<Settings>()) sensitivity = std::max(0.05f, Live<Settings>()->Sensitivity());
            const float perPixel = gain * rotation * sensitivity / scale;
            _yawPerPixel = invertX ? -perPixel : perPixel;
            _pitchPerPixel = invertY ? -perPixel : perPixel;
        }
    return true;
}

// --- the level ---------------------------------------------------------------------

void AutoplayBot::Level() {
    if (_winPanel && _winPanel->ActiveInHierarchy()) {
        Finish(true, _settings.route == Route::Car ? "escaped by the car" : "escaped through the secret door");
        return;
    }
    if (_overPanel && _overPanel->ActiveInHierarchy()) {
        Finish(false, "game over (caught with no lives left)");
        return;
    }
    if (_frame % 30 == 0 && Live<LevelLogic>()) {
        Reflected fields(_host.Types());
        const engine::Json lives = fields.Read(*Live<LevelLogic>(), "_lifeCount");
        if (lives.is_number_integer() && lives.get<int>() != _lives) {
            _lives = lives.get<int>();
            Say("caught: " + std::to_string(_lives) + " lives left");
            _task = {};
            _hidden = false;
            _hide = -1;
            _fleeing = false;
            _threat = {};  // both start again at their spawn points
            if (_forecast) _forecast->Reset();
        }
    }
    Player* player = Me();
    if (player && player->Owner().ActiveInHierarchy())
        if (Enemy* enemy = _host.Runtime().FindObjectOfType<Enemy>()) {
            Sense();
            WatchCatch(*enemy);
        }
    if (!player || !player->Owner().ActiveInHierarchy() || player->IsLocked()) {
        Stop();
        return;
    }
    if (_debug && _frame % 15 == 0)
        if (Enemy* e = _host.Runtime().FindObjectOfType<Enemy>()) {
            const Vec3 m = player->Owner().Transform().Position(), q = e->Owner().Transform().Position();
            std::printf("  debug: %.2f me (%.1f %.1f %.1f) enemy (%.1f %.1f %.1f) d %.1f see %d chase %d search %d st %d catch %d hide %d amb %.3f path %.1f cl %.1f task '%s'\n",
                        Now(), m.x, m.y, m.z, q.x, q.y, q.z, glm::distance(m, q), int(e->seePlayer), int(e->IsChasingPlayer()),
                        int(e->IsSearchingPlayer()), e->SearchState(), e->CatchPlayerState(), int(player->HidePlace() != nullptr),
                        _threat.ambience, _threat.path, _threat.closing, _task.what.c_str());
        }
    if (HandleEnemy()) return;
    // Doors opened or closed since: the walk goes round open leaves.
    if (_frame % 30 == 0 && _door < 0 && _graph->Refresh(_graph->LiveState())) _path.clear();
    if (_task.kind == TaskKind::None) Replan();
    if (_finished || _task.kind == TaskKind::None) return;
    RunTask();
}

// Solves the rest of the level from its live state and turns the first step into the next task.
// Later steps are thrown away: each finished task leads back here, so the plan follows whatever
// has changed in the level.
void AutoplayBot::Replan() {
    autoplay::GraphState state = _graph->LiveState();
    if (_graph->Refresh(state)) _path.clear();
    const autoplay::SolveResult plan = _graph->Solve(_settings.route, state);
    Task next;
    // Solved with no steps left means that everything is open and only the way out remains.
    if (plan.solved && plan.steps.empty()) {
        next.kind = _settings.route == Route::Car ? TaskKind::Escape : TaskKind::ExitSecret;
        next.what = _settings.route == Route::Car ? "driving off in the car" : "leaving through the secret door";
    } else if (!plan.steps.empty()) {
        const autoplay::SolveStep step = plan.steps.front();
        const auto& h = _graph->Handlers()[size_t(step.handler)];
        next.handler = step.handler;
        next.item = step.item;
        // A step whose item is not in the hand becomes a fetch. Once the item is held, the next
        // plan can start with the same step, and it becomes a use.
        if (step.item >= 0 && state.heldItem != step.item) {
            next.kind = TaskKind::Fetch;
            next.what = "fetching " + autoplay::ItemName(_graph->Items()[size_t(step.item)].id) + " ('" +
                        _graph->Items()[size_t(step.item)].name + "') for " + h.type + " '" + h.name + "'";
        } else {
            next.kind = TaskKind::Use;
            next.what = "using " + _graph->DescribeStep(step);
        }
    } else {
        // Counts plans in a row that gave nothing, since any task found sets it back to 0. The
        // fourth ends the run; before that the task stays empty and the next frame asks again.
        if (++_replans > 3) {
            Finish(false, "no way on: " + plan.problem);
            return;
        }
        Say("no step to take yet (" + plan.problem + "); looking again");
        _task = {};
        return;
    }
    _replans = 0;
    // Only a different task is announced and resets the failure count and the stand points. The
    // same task planned again keeps its count, so ApproachAndTap can give up in the end and not
    // retry for ever.
    if (next.kind != _said.kind || next.handler != _said.handler || next.item != _said.item) {
        Say(next.what);
        _said = next;
        _failures = 0;
        _standTarget = nullptr;
        _standIndex = 0;
    }
    _task = next;
    _taskFrame = _frame;
}

void AutoplayBot::RunTask() {
    Player* player = Me();
    Inventory* inventory = player->GetComponent<Inventory>();
    Item* held = inventory ? inventory->Item() : nullptr;
    const bool settling = _frame - _tapFrame < kTapSettle;

    if (HandleDoors()) return;

    switch (_task.kind) {
        case TaskKind::Fetch: {
            Item* item = _graph->Items()[size_t(_task.item)].item.Get();
            if (!item || item->IsDestroyed()) {
                _task = {};
                return;
            }
            if (held == item) {
                Say("picked up " + autoplay::ItemName(item->KeyID()));
                _task = {};
                return;
            }
            if (settling) return;
            // What the hand holds is not needed now, but it is not dropped
            // here: a dropped thing lands with a noise that calls the enemy
            // to where he is about to work. Taking the next item drops it
            // there instead, a place he is about to leave.
            ApproachAndTap(&item->Owner(), LevelGraph::AimPoint(item->Owner()));
            return;
        }
        case TaskKind::Use: {
            const auto& gh = _graph->Handlers()[size_t(_task.handler)];
            ItemHandler* h = gh.handler.Get();
            if (!h || h->IsDestroyed() || !h->IsLocked()) {
                Say("opened " + gh.type + " '" + gh.name + "'");
                _task = {};
                return;
            }
            if (_task.item >= 0 && held != _graph->Items()[size_t(_task.item)].item.Get()) {
                _task = {};  // the item left the hand
                return;
            }
            if (settling) return;
            if (auto* wall = dynamic_cast<WallBreaker*>(h)) {
                if (wall->UsageCount() != _usedCount) {
                    if (_usedCount != 0) Say("hit " + gh.name + ", " + std::to_string(wall->UsageCount()) + " to go");
                    _usedCount = wall->UsageCount();
                }
            }
            ApproachAndTap(&h->Owner(), gh.position);
            return;
        }
        case TaskKind::Escape: {
            CarConstructor* car = _graph->Car();
            if (!car) {
                Finish(false, "the car is gone");
                return;
            }
            if (!car->CanEscape()) {
                // The last part reports after its install animation.
                if (_frame - _taskFrame > 60 * 10) Finish(false, "every part is in but the car does not offer the escape");
                return;
            }
            if (settling) return;
            if (held && Visible(Find(kDrop)) && _frame - _tapFrame > kTapGap) {
                TapObject(Find(kDrop));
                _tapFrame = _frame;
                return;
            }
            ApproachAndTap(&car->Owner(), LevelGraph::AimPoint(car->Owner()));
            return;
        }
        case TaskKind::ExitSecret: {
            if (SceneObject* win = _graph->SecretWinObject()) {
                if (!settling) ApproachAndTap(win, LevelGraph::AimPoint(*win));
                return;
            }
            if (Puzzle* puzzle = WinningPuzzle()) {
                PlayPuzzle(*puzzle);
                return;
            }
            if (!_graph->SecretExit()) {
                Finish(false, "the secret door opened onto no floor");
                return;
            }
            const Vec3 exit = *_graph->SecretExit();
            if (Horizontal(player->Owner().Transform().Position(), exit) < 0.6f) {
                Stop();
                if (_frame - _taskFrame > 60 * 10)
                    Finish(false, "through the secret door, but nothing there ends the game");
                return;
            }
            _taskFrame = _frame;
            WalkTo(exit);
            return;
        }
        case TaskKind::None: return;
    }
}

// A sliding-block board past the secret door whose solution wins the game.
Puzzle* AutoplayBot::WinningPuzzle() {
    // The board found once is kept. When it has been solved the result is null, and the caller
    // goes on to the exit point.
    if (Puzzle* p = _puzzle.Get()) return p->activated ? nullptr : p;
    Reflected fields(_host.Types());
    for (Puzzle* p : _host.Runtime().FindObjectsOfType<Puzzle>()) {
        if (p->activated || !p->emptyPuzzle) continue;
        // The calls attached to the event tell what solving does, so a board that merely opens
        // something is passed over.
        const engine::Json calls = fields.Read(*p, "SolvedEvent");
        bool wins = false;
        if (calls.is_array())
            for (const engine::Json& c : calls) wins = wins || c.value("method", "") == "GameWin";
        if (!wins) continue;
        _puzzle = p;
        Say("the way out is the puzzle '" + p->Owner().Name() + "'");
        return p;
    }
    return nullptr;
}

// Steps up to the board's stand, then slides the blocks home with the
// on-screen buttons that move them, one tap a slide.
void AutoplayBot::PlayPuzzle(Puzzle& puzzle) {
    Player* me = Me();
    const Vec3 board = puzzle.Owner().Transform().Position();
    // The stand: the hide place next to the board.
    HidePlace* stand = _puzzleStand.Get();
    if (!stand) {
        float best = 3.0f;
        for (const auto& hp : _graph->HidePlaces())
            if (HidePlace* p = hp.place.Get())
                if (glm::distance(hp.position, board) < best) {
                    best = glm::distance(hp.position, board);
                    stand = p;
                }
        if (!stand) {
            Finish(false, "no stand in front of the puzzle '" + puzzle.Owner().Name() + "'");
            return;
        }
        _puzzleStand = stand;
    }
    if (me->HidePlace() != stand) {
        if (_frame - _tapFrame > 100) ApproachAndTap(&stand->Owner(), LevelGraph::AimPoint(stand->Owner()));
        return;
    }
    Stop();
    if (_frame - _tapFrame < 15) return;
    // The buttons, by the block they slide.
    if (_puzzleButtons.empty()) {
        Reflected fields(_host.Types());
        for (engine::Button* b : _host.Runtime().FindObjectsOfType<engine::Button>(true)) {
            const engine::Json calls = fields.Read(*b, "onClick");
            if (!calls.is_array()) continue;
            for (const engine::Json& c : calls) {
                if (c.value("method", "") != "PuzzleMoveBlock" || !c.contains("target")) continue;
                auto it = fields.objects.find(c["target"].is_string() ? c["target"].get<std::string>() : "");
                if (it != fields.objects.end()) _puzzleButtons[it->second] = &b->Owner();
            }
        }
    }
    autoplay::PuzzleBoard state;
    const std::vector<engine::Ref<PuzzleBlock>>& blocks = puzzle.blocks;
    state.slots.resize(blocks.size() + 1);
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i] || blocks[i]->ID < 0 || blocks[i]->ID >= int(state.slots.size())) return;
        state.slots[size_t(blocks[i]->ID)] = blocks[i]->Transform().LocalPosition();
        state.blockSlot.push_back(blocks[i]->ID);
    }
    PuzzleBlock* empty = puzzle.emptyPuzzle.Get();
    if (!empty || empty->ID < 0 || empty->ID >= int(state.slots.size())) return;
    state.slots[size_t(empty->ID)] = empty->Transform().LocalPosition();
    state.emptySlot = empty->ID;
    const auto moves = autoplay::SolvePuzzle(state);
    if (!moves) {
        Finish(false, "the puzzle '" + puzzle.Owner().Name() + "' cannot be brought home");
        return;
    }
    if (moves->empty()) return;  // home: the win shows next
    if (!_puzzleSaid) {
        Say("sliding the blocks home: " + std::to_string(moves->size()) + " slides");
        _puzzleSaid = true;
    }
    auto it = _puzzleButtons.find(&blocks[size_t(moves->front())]->Owner());
    SceneObject* button = it == _puzzleButtons.end() ? nullptr : it->second.Get();
    if (!button) {
        Finish(false, "no button slides block " + std::to_string(moves->front()) + " of the puzzle");
        return;
    }
    // The panel opens with the stand's clip: wait until the button is on screen.
    auto* rect = button->GetComponent<engine::RectTransform>();
    if (!Visible(button) || !rect || rect->WorldRect().width < 4.0f) return;
    TapObject(button);
    _tapFrame = _frame;
}

// Opens a closed, unlocked door that stands across the next stretch of the path.
bool AutoplayBot::HandleDoors() {
    // The barriers keep their order in the graph, so _door can hold an index into them, with -1
    // for no door in hand. The first part below works on that door; the second looks for one. True
    // means that the door uses up this frame.
    const auto& barriers = _graph->Barriers();
    const Vec3 at = Me()->Owner().Transform().Position();
    if (_door >= 0) {
        Door* d = barriers[size_t(_door)].door.Get();
        // The door is given up when it is open, gone or has taken longer than 6 seconds. The path
        // is cleared so that the next walk is planned with the door as it now stands.
        if (!d || d->IsOpen() || _frame - _doorFrame > 60 * 6) {
            if (d && !d->IsOpen()) Say("the door '" + barriers[size_t(_door)].name + "' would not open");
            _door = -1;
            _path.clear();
            return false;
        }
        // The door is already moving; a tap now could turn it back.
        if (d->InProcess()) {
            Stop();
            return true;
        }
        const auto& g = barriers[size_t(_door)];
        const Vec3 aim = LevelGraph::AimPoint(d->Owner());
        if (_debug && _frame % 60 == 0) Debug(&d->Owner(), aim);
        engine::SceneTransform* eye = Me()->PlayerEyesCamera();
        if (eye && glm::distance(eye->Position(), aim) > _graph->InteractDistance() - 0.35f) {
            // Not in reach yet: step up to the leaf on this side.
            const float side = glm::dot(at - g.centre, g.normal) < 0.0f ? -1.0f : 1.0f;
            Vec3 near = g.centre + g.normal * (side * 0.9f);
            near.y = at.y;
            Vec3 dir = near - at;
            dir.y = 0.0f;
            const Vec3 f = Me()->Owner().Transform().Forward(), r = Me()->Owner().Transform().Right();
            if (glm::length(dir) > 0.05f) {
                dir = glm::normalize(dir);
                // The world direction is split into the player's right and forward, which are the
                // stick's axes; 0.6 keeps the step slow near the leaf.
                Stick({glm::dot(dir, r) * 0.6f, glm::dot(dir, f) * 0.6f});
            }
            AimAt(aim);
            return true;
        }
        Stop();
        // Either is enough to go on: the aim has settled, or the probe already hits the door on
        // the way there. The tap itself still needs the hit.
        if (AimAt(aim) || ProbeHits(&d->Owner())) {
            if (ProbeHits(&d->Owner()) && Visible(Find(kInteract)) && _frame - _tapFrame > kTapGap) {
                TapObject(Find(kInteract));
                _tapFrame = _frame;
            }
        }
        // Too close to reach round the leaf: step back a little.
        if (Horizontal(at, barriers[size_t(_door)].centre) < 0.6f) {
            // The small offset keeps normalize from getting a zero vector when the player stands
            // exactly at the door's centre.
            const Vec3 away = glm::normalize(Vec3(at.x - barriers[size_t(_door)].centre.x, 0.0f,
                                                  at.z - barriers[size_t(_door)].centre.z) + Vec3(1e-4f));
            const Vec3 f = Me()->Owner().Transform().Forward(), r = Me()->Owner().Transform().Right();
            Stick({glm::dot(away, r), glm::dot(away, f)});
        }
        return true;
    }
    if (_path.empty()) return false;
    // The stretch ahead: up to 2.5 m of the path.
    std::vector<Vec3> ahead{at};
    float length = 0.0f;
    for (size_t i = 0; i < _path.size() && length < 2.5f; ++i) {
        length += Horizontal(ahead.back(), _path[i]);
        ahead.push_back(_path[i]);
    }
    // Locked doors are skipped here, since opening those is the planner's work and needs a task.
    for (size_t b = 0; b < barriers.size(); ++b) {
        const auto& g = barriers[b];
        Door* d = g.door.Get();
        if (!d || d->IsOpen() || d->IsLocked() || !d->Owner().ActiveInHierarchy()) continue;
        if (Horizontal(at, g.centre) > 2.2f || std::fabs(at.y - (g.centre.y - g.halfSize.y)) > 1.5f) continue;
        bool crosses = false;
        for (size_t i = 0; i + 1 < ahead.size() && !crosses; ++i) crosses = Crosses(ahead[i], ahead[i + 1], g);
        if (!crosses) continue;
        Say("opening the door '" + g.name + "'");
        _door = int(b);
        _doorFrame = _frame;
        Stop();
        return true;
    }
    return false;
}

// --- the enemy ---------------------------------------------------------------------

// What a player could tell of the enemy this frame. The game state is read
// directly, standing in for the player's senses:
//  - its footsteps: where it is, while it walks within their audible range
//    (the range of its own audio source);
//  - sight: where it is while a clear line joins the player's eye and its
//    head (the enemy's own sight test, which is symmetric), and which way it
//    looks (its gaze against its field of view and sight range);
//  - the danger ambience: its volume rising says "it sees me", still
//    sounding says "it may still be after me".
// From these it keeps where the enemy was last heard or seen, the walking
// distance between the two (on the bot's walk mesh, which passes the doors
// the enemy opens) and how fast that distance shrinks.
void AutoplayBot::Sense() {
    Enemy* enemy = _host.Runtime().FindObjectOfType<Enemy>();
    Player* player = Me();
    Threat& t = _threat;
    t.heard = t.visible = t.inItsView = false;
    if (!enemy || !player || !player->CameraTarget()) return;
    Reflected fields(_host.Types());
    if (!_enemyHead) {
        if (SceneObject* head = fields.Object(*enemy, "_head")) _enemyHead = head;
        if (auto j = fields.Read(*enemy, "enemyFOV"); j.is_array() && j.size() == 2) _enemyFov = j[1].get<float>();
        if (auto* source = enemy->GetComponent<engine::AudioSource>()) _footstepRange = source->MaxDistance();
        _enemySpeed = std::max(0.5f, enemy->WalkSpeed());
        if (LevelLogic* logic = Live<LevelLogic>())
            if (SceneObject* o = fields.Object(*logic, "dangerAmbient")) _ambience = o;
    }
    const Vec3 me = player->Owner().Transform().Position();
    const Vec3 it = enemy->Owner().Transform().Position();
    const Vec3 eye = player->CameraTarget()->Position();
    SceneObject* headObject = _enemyHead.Get();
    const Vec3 head = headObject ? headObject->Transform().Position() : it + Vec3(0.0f, 1.7f, 0.0f);
    const Vec3 gaze = headObject ? headObject->Transform().Forward() : enemy->Owner().Transform().Forward();
    const float range = enemy->SeeingDistance();

    t.heard = enemy->Magnitude() > 0.2f && glm::distance(me, it) <= _footstepRange;
    t.visible = ClearLine(head, eye, range + 10.0f);
    t.inItsView = t.visible && glm::distance(head, eye) <= range && engine::math::Angle(eye - it, gaze) <= _enemyFov;
    if (t.heard || t.visible) {
        t.at = it;
        t.knownAt = Now();
        t.ever = true;
    }
    // The round: where it walks or stands, a few times a second. Standing
    // within earshot, it is where its footsteps stopped.
    if (!_forecast) StartForecast(*enemy);
    const bool walking = enemy->Magnitude() > 0.2f;
    if (_forecast && _frame - _forecastFrame >= 10 &&
        (t.visible || (glm::distance(me, it) <= _footstepRange && (walking || t.ever)))) {
        _forecast->Observe(Now(), it, walking);
        _forecastFrame = _frame;
    }
    // The ambience.
    if (auto* source = _ambience ? _ambience->GetComponent<engine::AudioSource>() : nullptr) {
        const float v = source->Volume();
        // It rises at half a unit a second while the enemy sees him (and only then).
        t.seen = v > t.ambience + 0.2f * kStep;
        t.ambience = v;
    } else {
        t.seen = enemy->seePlayer;
    }
    // Hunted for a few seconds after it last saw him (the chase's grace, about four).
    if (t.seen) t.seenAt = Now();
    t.chased = Now() - t.seenAt < 5.0f;
    // The walking distance, a few times a second.
    if (t.ever && (_frame - t.pathFrame >= 10 || t.pathFrame < 0)) {
        engine::NavMeshPath path;
        // From a hide place, the way out of it (he lies or stands off the floor inside).
        Vec3 from = me;
        if (HidePlace* place = player->HidePlace())
            if (place->outPlace) from = place->outPlace->Position();
        float length = glm::distance(from, t.at) * 1.5f;
        if (_graph->WalkMesh().CalculatePath(t.at, from, &path) && path.status == engine::NavMeshPathStatus::Complete)
            length = path.Length();
        const float dt = float(_frame - t.pathFrame) * kStep;
        if (t.pathFrame >= 0 && dt > 0.0f && dt < 1.0f) t.closing = 0.6f * t.closing + 0.4f * (t.path - length) / dt;
        else t.closing = 0.0f;
        t.path = length;
        t.pathFrame = _frame;
    }
}

// The line between two points is clear of walls, doors and furniture.
bool AutoplayBot::ClearLine(const Vec3& from, const Vec3& to, float maxLength) const {
    const float length = glm::distance(from, to);
    if (length > maxLength) return false;
    if (length < 1e-3f) return true;
    engine::RaycastHit hit;
    const uint32_t solid = (1u << 0) | (1u << 8) | (1u << 16);
    return !engine::PhysicsWorld::Of(_host.Runtime())
                .Raycast(from, (to - from) / length, std::max(0.0f, length - 0.35f), solid,
                         engine::QueryTriggerInteraction::Ignore, &hit);
}

// Whether a player standing at the floor point `p` would be in the enemy's
// sight there, now.
bool AutoplayBot::Exposed(const Vec3& p) const {
    Enemy* enemy = _host.Runtime().FindObjectOfType<Enemy>();
    SceneObject* headObject = _enemyHead.Get();
    if (!enemy || !headObject) return false;
    const Vec3 head = headObject->Transform().Position();
    const Vec3 eye = p + Vec3(0.0f, _graph->EyeHeight(), 0.0f);
    return ClearLine(head, eye, enemy->SeeingDistance());
}

// The noisy thing nearest to where a noise was made, for the debug output.
std::string AutoplayBot::NoiseSource(const Vec3& at) const {
    std::string what = "?";
    float best = 1.0f;
    auto consider = [&](const engine::Component& c) {
        const float d = glm::distance(c.Owner().Transform().Position(), at);
        if (d < best) {
            best = d;
            what = c.Owner().Name();
        }
    };
    for (DropCaller* c : _host.Runtime().FindObjectsOfType<DropCaller>()) consider(*c);
    for (PushCaller* c : _host.Runtime().FindObjectsOfType<PushCaller>()) consider(*c);
    return what;
}

// The activity a catch interrupted, for its cause.
std::string AutoplayBot::Activity() const {
    if (_fleeing) return "running from it";
    if (_hide >= 0) return "going to hide";
    return _task.what.empty() ? "between tasks" : _task.what;
}

// Notes the start of a catch (the enemy turning the player) and, from what
// was known just before, why it happened.
void AutoplayBot::WatchCatch(Enemy& enemy) {
    const bool seeing = enemy.seePlayer;
    Player* player = Me();
    const float distance = glm::distance(player->Owner().Transform().Position(), enemy.Owner().Transform().Position());
    if (seeing && !_wasSeen) {
        _seenDistance = distance;
        _seenFrame = _frame;
        _seenWhile = Activity();
        _seenHeard = _threat.ever && Now() - _threat.knownAt < 1.0f;
    }
    _wasSeen = seeing;
    const int state = enemy.CatchPlayerState();
    if (state != 0 && _catchState == 0) {
        char line[256];
        if (player->HidePlace())
            std::snprintf(line, sizeof line, "pulled out of '%s' (it saw him hide)", player->HidePlace()->Owner().Name().c_str());
        else
            std::snprintf(line, sizeof line, "seen at %.1f m while %s%s, caught %.1f s later", _seenDistance,
                          _seenWhile.c_str(), _seenHeard ? "" : " (not heard coming)", double(_frame - _seenFrame) * kStep);
        _catches.push_back(line);
        Say(std::string("catch: ") + line);
    }
    _catchState = state;
}

// A hide place to run to: reachable, and he gets in well before the enemy
// could; `strict`: besides, its way there neither sets off towards the enemy
// nor passes near it, and the place is no nearer to it than he is. -1 when
// none lies within `maxPath` metres.
int AutoplayBot::ChooseHidePlace(float maxPath, bool strict) const {
    const Vec3 me = Me()->Owner().Transform().Position();
    int chosen = -1;
    float best = maxPath;
    engine::NavMeshPath path, theirs;
    const auto& places = _graph->HidePlaces();
    for (size_t i = 0; i < places.size(); ++i) {
        HidePlace* p = places[i].place.Get();
        if (!p || !p->CanUse() || p->InProcess() || !p->Owner().ActiveInHierarchy()) continue;
        if (p == _puzzleStand.Get()) continue;
        if (auto f = _hideFailed.find(i); f != _hideFailed.end() && _frame - f->second < 60 * 30) continue;
        if (!_graph->WalkMesh().CalculatePath(me, places[i].out, &path) ||
            path.status != engine::NavMeshPathStatus::Complete)
            continue;
        float length = path.Length();
        if (_threat.ever && Now() - _threat.knownAt < 10.0f) {
            // Never nearer to it on the way than he is now (up to a few metres),
            const float keep = std::min(glm::distance(me, _threat.at) - 0.5f, 5.0f);
            bool towardsIt = false;
            for (size_t c = 0; c + 1 < path.corners.size() && !towardsIt; ++c) {
                const Vec3 a = path.corners[c], ab = path.corners[c + 1] - a;
                const float u = std::clamp(glm::dot(_threat.at - a, ab) / std::max(1e-6f, glm::dot(ab, ab)), 0.0f, 1.0f);
                towardsIt = glm::distance(a + ab * u, _threat.at) < keep;
            }
            // nor setting off towards it,
            if (!towardsIt && path.corners.size() > 1) {
                Vec3 first = path.corners[1] - me, there = _threat.at - me;
                first.y = there.y = 0.0f;
                if (glm::length(first) > 0.3f && glm::length(there) > 0.3f)
                    towardsIt = glm::dot(glm::normalize(first), glm::normalize(there)) > 0.5f;
            }
            if (towardsIt && strict) continue;
            // and the place itself no nearer to it by its way than he is.
            float them = glm::distance(_threat.at, places[i].out) * 1.5f;
            if (_graph->WalkMesh().CalculatePath(_threat.at, places[i].out, &theirs) &&
                theirs.status == engine::NavMeshPathStatus::Complete)
                them = theirs.Length();
            if (strict && them < std::min(_threat.path, 12.0f) + 1.0f) continue;
            // Its pace is plain from its footsteps: he must be in well before it comes.
            if (length / 4.0f + 1.5f > them / _enemySpeed) continue;
        }
        if (length < best) {
            best = length;
            chosen = int(i);
        }
    }
    return chosen;
}

// The floor point about eight metres off that lies farthest from the enemy,
// by a way that neither passes it nor stops at a closed door; false if none.
bool AutoplayBot::ChooseFlight(const Vec3& it, float distance, bool strict) {
    const Vec3 me = Me()->Owner().Transform().Position();
    float best = -1e9f;
    engine::NavMeshPath path;
    for (int d = 0; d < 32; ++d) {
        const float a = 6.2832f * float(d % 16) / 16.0f, r = d < 16 ? 9.0f : 5.0f;
        engine::NavMeshHit hit;
        if (!_graph->WalkMesh().SamplePosition(me + Vec3(r * std::sin(a), 0.0f, r * std::cos(a)), 2.0f, &hit))
            continue;
        if (!_graph->WalkMesh().CalculatePath(me, hit.position, &path) ||
            path.status != engine::NavMeshPathStatus::Complete)
            continue;
        bool doorInTheWay = false;
        for (const auto& b : _graph->Barriers()) {
            const Door* door = b.door.Get();
            if (!door || door->IsOpen()) continue;
            for (size_t c = 0; c + 1 < path.corners.size() && !doorInTheWay; ++c)
                doorInTheWay = Crosses(path.corners[c], path.corners[c + 1], b);
        }
        if (doorInTheWay) continue;
        // A point he reaches well before it, and farther from it by its way than he is now.
        engine::NavMeshPath theirs;
        float far = glm::distance(hit.position, it) * 1.5f;
        if (_graph->WalkMesh().CalculatePath(it, hit.position, &theirs) &&
            theirs.status == engine::NavMeshPathStatus::Complete)
            far = theirs.Length();
        const float mine = path.Length();
        if (strict && (far < mine + 2.0f || far < std::min(_threat.path, distance * 1.5f))) continue;
        float score = far - 0.5f * mine;
        if (!Exposed(hit.position)) score += 8.0f;
        // Keeping on the way he runs is worth a little.
        if (_fleeing || _retreating) score += 2.0f * glm::dot(glm::normalize(hit.position - me + Vec3(1e-4f)),
                                                             glm::normalize(_fleeTo - me + Vec3(1e-4f)));
        if (score > best) {
            best = score;
            _fleeTo = hit.position;
        }
    }
    return best > -1e9f;
}

// --- the round ---------------------------------------------------------------------

namespace {
constexpr float kBotPace = 3.2f;          // m/s the bot makes good along a way, corners and doors taken
constexpr float kRoundHorizon = 10.0f;    // seconds of a way that are judged
constexpr float kRoundStep = 0.5f;        // seconds between two judged moments
constexpr float kCloseDanger = 4.5f;      // this near, it hears or sees him whatever the walls
constexpr float kSightDanger = 13.0f;     // this near with a clear line, it may see him
}  // namespace

// The enemy's patrol as the scene gives it (its waypoints, its pace and its
// wait at each), ways between two points on the bot's walk mesh.
void AutoplayBot::StartForecast(Enemy& enemy) {
    Reflected fields(_host.Types());
    std::vector<Vec3> waypoints;
    const engine::Json list = fields.Read(enemy, "_wayPoints");
    if (list.is_array())
        for (const engine::Json& j : list) {
            std::string key;
            if (j.is_string()) key = j.get<std::string>();
            else if (j.is_object() && j.contains("ref")) key = j["ref"].get<std::string>();
            if (auto it = fields.objects.find(key); it != fields.objects.end() && it->second)
                waypoints.push_back(it->second->Transform().Position());
        }
    float wait = 5.0f;
    if (auto j = fields.Read(enemy, "patrolTime"); j.is_number()) wait = j.get<float>();
    _forecast = std::make_unique<autoplay::PatrolForecast>(
        std::move(waypoints), _enemySpeed, wait, [this](const Vec3& from, const Vec3& to) {
            engine::NavMeshPath path;
            if (!_graph->WalkMesh().CalculatePath(from, to, &path) || path.status == engine::NavMeshPathStatus::Invalid)
                return std::vector<Vec3>{};
            return path.corners;
        });
}

// Whether the enemy at that spot would notice a player standing at `me`:
// close by whatever the walls, or with a clear line in its sight's reach
// and its field of view (any way, when the way it faces is not known).
bool AutoplayBot::Threatens(const autoplay::PatrolForecast::Spot& enemy, const Vec3& me) const {
    const float d = glm::distance(enemy.at, me);
    if (d < kCloseDanger) return std::fabs(enemy.at.y - me.y) < 2.0f || d < 3.0f;
    if (d > kSightDanger) return false;
    if (glm::length(enemy.facing) > 0.5f) {
        Vec3 to = me - enemy.at, facing = enemy.facing;
        to.y = facing.y = 0.0f;
        if (glm::length(to) > 1e-3f && glm::length(facing) > 1e-3f &&
            glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(to), glm::normalize(facing)), -1.0f, 1.0f))) >
                _enemyFov + 10.0f)
            return false;
    }
    return ClearLine(enemy.at + Vec3(0.0f, 1.7f, 0.0f), me + Vec3(0.0f, _graph->EyeHeight(), 0.0f), kSightDanger + 1.0f);
}

// Whether walking from `from` to `to` and staying there `dwell` seconds
// keeps clear of every walk the enemy may take meanwhile (the first
// kRoundHorizon seconds of it).
bool AutoplayBot::WayClear(const Vec3& from, const Vec3& to, float dwell) const {
    if (!_forecast || !_forecast->Known()) return true;
    std::vector<Vec3> way{from};
    engine::NavMeshPath path;
    if (glm::distance(from, to) > 0.5f && _graph->WalkMesh().CalculatePath(from, to, &path) && path.corners.size() > 1)
        way = path.corners;
    float length = 0.0f;
    for (size_t i = 0; i + 1 < way.size(); ++i) length += glm::distance(way[i], way[i + 1]);
    const float horizon = std::min(kRoundHorizon, length / kBotPace + dwell);
    for (float s = 0.0f; s <= horizon; s += kRoundStep) {
        // Where he is then along the way.
        float left = s * kBotPace;
        Vec3 me = way.back();
        for (size_t i = 0; i + 1 < way.size(); ++i) {
            const float part = glm::distance(way[i], way[i + 1]);
            if (left <= part) {
                me = part > 1e-5f ? glm::mix(way[i], way[i + 1], left / part) : way[i];
                break;
            }
            left -= part;
        }
        for (const autoplay::PatrolForecast::Spot& e : _forecast->At(Now(), s))
            if (Threatens(e, me)) return false;
    }
    return true;
}

// Where the task takes him and how long it holds him there.
bool AutoplayBot::TaskTarget(Vec3& at, float& dwell) const {
    switch (_task.kind) {
        case TaskKind::Fetch:
            if (Item* item = _graph->Items()[size_t(_task.item)].item.Get()) {
                at = item->Owner().Transform().Position();
                dwell = 1.5f;
                return true;
            }
            return false;
        case TaskKind::Use: {
            const auto& h = _graph->Handlers()[size_t(_task.handler)];
            at = h.position;
            dwell = h.hits > 1 ? 2.0f * float(h.hits) : 3.0f;
            return true;
        }
        case TaskKind::Escape:
            if (CarConstructor* car = _graph->Car()) {
                at = car->Owner().Transform().Position();
                dwell = 2.0f;
                return true;
            }
            return false;
        default: return false;
    }
}

// The way from `from` to the task's place is clear of the round (judged a
// few times a second).
bool AutoplayBot::TaskWayClear(const Vec3& from) {
    if (_frame - _roundFrame < 15) return _roundClear;
    _roundFrame = _frame;
    Vec3 at;
    float dwell = 0.0f;
    if (!TaskTarget(at, dwell)) return _roundClear = true;
    engine::NavMeshHit hit;
    if (_graph->WalkMesh().SamplePosition(at, 2.5f, &hit)) at = hit.position;
    return _roundClear = WayClear(from, at, dwell);
}

// Outside ghost mode the enemy comes first. Hidden: stay until it has gone
// away. Seen: run out of its sight, then hide where it did not see him go.
// Heard or seen coming: hide before it sees him. Returns true while this
// takes the controls.
bool AutoplayBot::HandleEnemy() {
    DifficultyLevelManager* levels = Live<DifficultyLevelManager>();
    if (!levels || levels->GhostMode()) return false;
    Enemy* enemy = _host.Runtime().FindObjectOfType<Enemy>();
    Player* player = Me();
    if (!enemy) return false;
    const Threat& t = _threat;
    const Vec3 me = player->Owner().Transform().Position();
    const Vec3 it = t.at;
    const float distance = t.ever ? glm::distance(me, it) : 1e9f;
    // Where it went quiet (it waits a few seconds at each point of its round) is remembered a while.
    const bool recent = t.ever && Now() - t.knownAt < 10.0f;
    if (player->HidePlace() && player->HidePlace() == _puzzleStand.Get()) return false;
    if (player->HidePlace()) {
        Stop();
        _fleeing = false;
        if (!_hidden) {
            _hidden = true;
            _hiddenFrame = _frame;
            _calmFrame = _frame;
            Say("hiding in '" + player->HidePlace()->Owner().Name() + "'");
        }
        // Out once it is far or walking away, or silent for a good while, and
        // the danger ambience has died down.
        const bool away = !t.ever || t.path > 14.0f || (t.path > 10.0f && t.closing < -0.5f) || Now() - t.knownAt > 12.0f;
        // and the round keeps it off the way to the task for a while (not for ever).
        const Vec3 out = player->HidePlace()->outPlace ? player->HidePlace()->outPlace->Position() : me;
        const bool calm = away && !t.chased && !t.visible && (_frame - _hiddenFrame > 60 * 20 || TaskWayClear(out));
        if (!calm) _calmFrame = _frame;
        if (_frame - _calmFrame > 60 * 2 && _frame - _hiddenFrame > 60 * 3 && Visible(Find(kUnhide)) &&
            _frame - _tapFrame > kTapGap) {
            Say("the enemy is gone (" + std::to_string(int(t.path)) + " m away); coming out");
            TapObject(Find(kUnhide));
            _tapFrame = _frame;
        }
        return true;
    }
    if (_hidden) {
        _hidden = false;
        _hide = -1;
        _task = {};
        _path.clear();
        _leftHideFrame = _frame;
    }
    // Seen, or still hunted: get out of its sight; once out of it, hide.
    if (t.seen || t.chased) {
        if (!t.inItsView && !t.seen) {
            if (_hide < 0) {
                _hide = ChooseHidePlace(8.0f, true);
                if (_hide < 0) _hide = ChooseHidePlace(5.0f, false);
                if (_hide >= 0) {
                    Say("out of its sight: hiding in '" + _graph->HidePlaces()[size_t(_hide)].place->Owner().Name() + "'");
                    _standTarget = nullptr;
                }
            }
            if (_hide >= 0) return GoHide();
        }
        if (_hide >= 0 && (t.inItsView || t.seen)) _hide = -1;
        if (!_fleeing || _frame - _fleeFrame > 60 || Horizontal(me, _fleeTo) < 0.8f) {
            const bool was = _fleeing;
            _fleeing = ChooseFlight(it, std::max(distance, 1.0f), true);
            _fleeFrame = _frame;
            if (_fleeing && !was) Say("seen by the enemy (" + std::to_string(int(distance)) + " m): running");
            if (!_fleeing) return false;
        }
        if (_debug && _frame % 20 == 0)
            std::printf("  debug: fleeing at (%.1f %.1f %.1f) to (%.1f %.1f %.1f), enemy at (%.1f %.1f %.1f) %.1f m\n", me.x,
                        me.y, me.z, _fleeTo.x, _fleeTo.y, _fleeTo.z, it.x, it.y, it.z, distance);
        if (!HandleDoors()) WalkTo(_fleeTo);
        return true;
    }
    _fleeing = false;
    // Coming: near by the way it walks and not walking off, or in plain
    // sight not far off. Hide before it sees him.
    // Or the way ahead leads past it.
    bool inTheWay = false;
    if (recent && t.path < 20.0f && !_path.empty()) {
        Vec3 from = me;
        float length = 0.0f;
        for (size_t i = 0; i < _path.size() && length < 12.0f && !inTheWay; ++i) {
            const Vec3 ab = _path[i] - from;
            const float u = std::clamp(glm::dot(it - from, ab) / std::max(1e-6f, glm::dot(ab, ab)), 0.0f, 1.0f);
            const Vec3 q = from + ab * u;
            inTheWay = Horizontal(q, it) < 5.0f && std::fabs(q.y - it.y) < 1.5f;
            length += glm::length(ab);
            from = _path[i];
        }
    }
    const bool coming = recent && ((t.path < 11.0f && t.closing > 0.3f) || t.path < 7.0f || inTheWay ||
                                   (t.visible && distance < 12.0f));
    if (coming && _hide < 0) {
        _hide = ChooseHidePlace(16.0f, true);
        if (_hide < 0) _hide = ChooseHidePlace(12.0f, false);
        if (_hide >= 0) {
            Say("the enemy is coming (" + std::to_string(int(t.path)) + " m): hiding in '" +
                _graph->HidePlaces()[size_t(_hide)].place->Owner().Name() + "'");
            _standTarget = nullptr;
            _retreating = false;
        } else {
            // Nowhere to hide in time: keep away from it.
            if (!_retreating || _frame - _fleeFrame > 60 || Horizontal(me, _fleeTo) < 0.8f) {
                _retreating = ChooseFlight(it, std::max(distance, 1.0f), true);
                if (!_saidComing && _frame - _saidComingFrame > 180) Say("the enemy is coming (" + std::to_string(int(t.path)) + " m): " +
                                      (_retreating ? "keeping away" : "keeping still"));
                if (!_saidComing) _saidComingFrame = _frame;
                _saidComing = true;
                _fleeFrame = _frame;
            }
            if (_retreating) {
                if (!HandleDoors()) WalkTo(_fleeTo);
                return true;
            }
            // Nowhere to go: stand still, which it only notices by sight.
            if (!t.visible) {
                Stop();
                return true;
            }
        }
    }
    if (!coming) _retreating = _saidComing = false;
    if (_hide < 0) return false;
    // Gone off again before he got there: back to work.
    if (!coming && (!recent || (t.path > 16.0f && t.closing < 0.0f)) && _frame - _hideFrame > 120) {
        _hide = -1;
        _hideStarted = -1;
        return false;
    }
    return GoHide();
}

// Walks to the chosen hide place and enters it, never while it could see him go in.
bool AutoplayBot::GoHide() {
    if (_hideStarted != _hide) {
        _hideStarted = _hide;
        _hideFrame = _frame;
    }
    HidePlace* p = _graph->HidePlaces()[size_t(_hide)].place.Get();
    if (!p || !p->CanUse() || _frame - _hideFrame > 60 * 12) {
        // Not in after a good while (taps that do nothing, a way that does not lead there): another next time.
        if (p && _frame - _hideFrame > 60 * 12) _hideFailed[size_t(_hide)] = _frame;
        _hide = -1;
        _hideStarted = -1;
        return false;
    }
    if (_threat.inItsView || _threat.seen) {
        // In its view: going in now would show it where he is. Keep moving.
        if (HandleDoors()) return true;
        WalkTo(_graph->HidePlaces()[size_t(_hide)].out);
        return true;
    }
    if (_frame - _tapFrame >= kTapSettle) ApproachAndTap(&p->Owner(), LevelGraph::AimPoint(p->Owner()));
    return true;
}

// --- walking and aiming -----------------------------------------------------------

void AutoplayBot::Stop() { Stick({0.0f, 0.0f}); }

void AutoplayBot::WalkTo(const Vec3& point) {
    const engine::SceneTransform& body = Me()->Owner().Transform();
    const Vec3 at = body.Position();
    if (_path.empty() || glm::distance(point, _pathGoal) > 0.2f || _frame - _pathFrame > 120) {
        engine::NavMeshPath path;
        _path.clear();
        if (_graph->WalkMesh().CalculatePath(at, point, &path)) _path = path.corners;
        // The first corner is where the path starts: the feet.
        if (!_path.empty()) _path.erase(_path.begin());
        if (_path.empty()) _path = {point};
        _pathGoal = point;
        _pathFrame = _frame;
    }
    // The corner to head for: the first one not reached yet.
    while (_path.size() > 1 && Horizontal(at, _path[0]) < 0.25f) _path.erase(_path.begin());
    const Vec3 next = _path[0];
    // Stuck on a corner or a leaf: side-step for a moment, then plan again.
    if (glm::distance(at, _progressAt) > 0.25f) {
        _progressAt = at;
        _progressFrame = _frame;
    } else if (_frame - _progressFrame > kStuckFrames && _wiggle == 0) {
        _wiggle = 40;
        const float a = float((_frame / 7) % 8) * 0.785f;
        _wiggleDir = {std::sin(a), std::cos(a)};
        _progressFrame = _frame;
        _path.clear();
    }
    if (_wiggle > 0) {
        --_wiggle;
        Stick(_wiggleDir);
        return;
    }
    Vec3 dir = next - at;
    dir.y = 0.0f;
    const float left = Horizontal(at, point);
    if (glm::length(dir) < 1e-3f) {
        Stop();
        return;
    }
    dir = glm::normalize(dir);
    const Vec3 f = body.Forward(), r = body.Right();
    const float speed = left < 0.8f ? 0.45f : 1.0f;
    Stick(Vec2(glm::dot(dir, r), glm::dot(dir, f)) * speed);
    // Face the way it goes, eyes level.
    const float yawError = Wrap180(YawOf(dir) - YawOf(f));
    float pitch = 0.0f;
    if (auto* eye = Me()->PlayerEyesCamera()) pitch = -glm::degrees(std::asin(std::clamp(eye->Forward().y, -1.0f, 1.0f)));
    Look(yawError * 0.25f, (0.0f - pitch) * 0.25f);
}

bool AutoplayBot::AimAt(const Vec3& point) {
    engine::SceneTransform* eye = Me()->PlayerEyesCamera();
    if (!eye) return false;
    const Vec3 from = eye->Position();
    const Vec3 d = point - from;
    const Vec3 f = eye->Forward();
    const float yawError = Wrap180(YawOf(d) - YawOf(Me()->Owner().Transform().Forward()));
    const float wantPitch = -glm::degrees(std::atan2(d.y, glm::length(glm::vec2(d.x, d.z))));
    const float pitch = -glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
    const float pitchError = wantPitch - pitch;
    const bool there = std::fabs(yawError) < 1.5f && std::fabs(pitchError) < 1.5f;
    if (!there) Look(yawError * 0.6f, pitchError * 0.6f);
    return there;
}

void AutoplayBot::Debug(const SceneObject* target, const Vec3& aim) const {
    engine::SceneTransform* eye = Me()->PlayerEyesCamera();
    engine::RaycastHit hit;
    const bool any = engine::PhysicsWorld::Of(_host.Runtime())
                         .SphereCast(eye->Position(), 0.03f, glm::normalize(eye->Forward()), _graph->InteractDistance(),
                                     _graph->InteractMask(), engine::QueryTriggerInteraction::UseGlobal, &hit);
    const Vec3 p = Me()->Owner().Transform().Position(), e = eye->Position(), f = eye->Forward();
    std::printf("  debug: at (%.2f %.2f %.2f) eye (%.2f %.2f %.2f) fwd (%.2f %.2f %.2f) target '%s' aim (%.2f %.2f %.2f) "
                "dist %.2f reaches %d probe '%s' path %zu stands %zu\n",
                p.x, p.y, p.z, e.x, e.y, e.z, f.x, f.y, f.z, target ? target->Name().c_str() : "-", aim.x, aim.y, aim.z,
                glm::distance(e, aim), int(_graph->Reaches(e, aim, target)),
                any && hit.Object() ? hit.Object()->Name().c_str() : "-", _path.size(), _stands.size());
    SceneObject* o = Find(kJoystick);
    auto* stick = o ? o->GetComponent<engine::Joystick>() : nullptr;
    const Vec2 d = stick ? stick->Direction() : Vec2(-9.0f);
    std::printf("         stick %d at (%.0f %.0f) dir (%.2f %.2f) locked %d grounded %d path0 (%.2f %.2f %.2f)\n", int(_stick.down),
                _stick.at.x, _stick.at.y, d.x, d.y, int(Me()->IsMovementLocked()), int(Me()->IsGrounded()),
                _path.empty() ? 0.f : _path[0].x, _path.empty() ? 0.f : _path[0].y, _path.empty() ? 0.f : _path[0].z);
}

// What the player's probe would hit now, the same cast it makes.
bool AutoplayBot::ProbeHits(const SceneObject* target) const {
    engine::SceneTransform* eye = Me()->PlayerEyesCamera();
    if (!eye || !target) return false;
    engine::RaycastHit hit;
    Vec3 dir = eye->Forward();
    if (glm::length(dir) < 1e-5f) return false;
    dir = glm::normalize(dir);
    if (!engine::PhysicsWorld::Of(_host.Runtime())
             .SphereCast(eye->Position(), 0.03f, dir, _graph->InteractDistance(), _graph->InteractMask(),
                         engine::QueryTriggerInteraction::UseGlobal, &hit))
        return false;
    return hit.Object() == target;
}

bool AutoplayBot::ApproachAndTap(SceneObject* target, const Vec3& aim) {
    Player* player = Me();
    engine::SceneTransform* eye = player->PlayerEyesCamera();
    const Vec3 at = player->Owner().Transform().Position();
    if (_debug && _frame % 60 == 0) Debug(target, aim);
    // In reach with a clear line: stop and aim.
    const bool inReach = eye && glm::distance(eye->Position(), aim) < _graph->InteractDistance() - 0.15f &&
                         _graph->Reaches(eye->Position(), aim, target) && _frame >= _moveOnUntil;
    if (!inReach) _aimFrame = -1;
    else if (_aimFrame < 0) _aimFrame = _frame;
    if (inReach && !ProbeHits(target) && _frame - _aimFrame > 120) {
        // Something else keeps taking the probe from here (a rim, a leaf): try another stand point.
        ++_standIndex;
        _aimFrame = -1;
        _moveOnUntil = _frame + 45;
        _path.clear();
    }
    if (inReach && _frame >= _moveOnUntil) {
        Stop();
        _path.clear();
        if (ProbeHits(target)) {
            if (Visible(Find(kInteract)) && _frame - _tapFrame > kTapGap) {
                TapObject(Find(kInteract));
                _tapFrame = _frame;
                if (++_failures > 12) {
                    Say("the taps on '" + target->Name() + "' change nothing; trying from elsewhere");
                    _failures = 0;
                    ++_standIndex;
                    _standTarget = nullptr;
                }
                return true;
            }
            return false;
        }
        if (AimAt(aim)) {
            // Aimed at the centre but something else is hit first: look a little around it.
            const float t = float(_frame % 120) / 120.0f * 6.2832f;
            AimAt(aim + Vec3(0.08f * std::sin(t), 0.08f * std::cos(t), 0.0f));
        }
        return false;
    }
    // Walk to a stand point.
    if (_standTarget != target || _frame - _pathFrame > 180 || _stands.empty()) {
        _stands = _graph->StandPoints(aim, target, at);
        _standTarget = target;
        if (_stands.empty()) {
            if (_debug) {
                engine::NavMeshPath path;
                engine::NavMeshHit hit;
                const bool on = _graph->WalkMesh().SamplePosition(at, 1.0f, &hit);
                _graph->WalkMesh().CalculatePath(at, aim, &path);
                std::printf("  debug: no stand for '%s' from (%.2f %.2f %.2f): on mesh %d (%.2f %.2f %.2f), path to it %d with %zu corners\n",
                            target->Name().c_str(), at.x, at.y, at.z, int(on), hit.position.x, hit.position.y,
                            hit.position.z, int(path.status), path.corners.size());
            }
            if (++_failures > 6) {
                Finish(false, "no place from which to reach '" + target->Name() + "'");
                return false;
            }
            _task = {};
            return false;
        }
    }
    const Vec3 stand = _stands[size_t(_standIndex) % _stands.size()];
    if (Horizontal(at, stand) < kArrive) {
        // There but not in reach (the eye's height, a leaf in between): the next stand point.
        ++_standIndex;
        return false;
    }
    WalkTo(stand);
    return false;
}

int RunAutoplay(GameHost& host, const std::string& route, const std::string& difficulty) {
    AutoplaySettings settings;
    if (route == "car") {
        settings.route = Route::Car;
    } else if (route == "secret") {
        settings.route = Route::Secret;
    } else {
        std::fprintf(stderr, "shut-in: --autoplay takes car or secret, not '%s'\n", route.c_str());
        return 2;
    }
    if (!difficulty.empty()) {
        const int index = DifficultyIndex(difficulty);
        if (index < 0) {
            std::fprintf(stderr, "shut-in: unknown difficulty '%s' (Ghost, Easy, Normal, Hard, Extreme)\n",
                         difficulty.c_str());
            return 2;
        }
        settings.difficulty = kLevels[index];
    }
    AutoplayBot bot(host, settings);
    return bot.Run();
}

}  // namespace app
