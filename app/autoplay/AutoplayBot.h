// AutoplayBot: plays the game from the main menu to an escape, through the
// same input a player's fingers give: taps on the menu's difficulty slider
// and play button, the HUD's joystick held and moved, drags on the look
// field, taps on the interact and drop buttons.
//
// It plans from what it can read: the level's dependency graph (LevelGraph),
// positions and components' state in the scene, the walk mesh the graph
// bakes. It never moves, sets or calls anything in the game: every effect
// it has goes through the platform's Input, polled each frame like the
// scenario runner (an InputSource joined before the first scene loads).
//
// In the level it repeats: solve the route from the live state; take the
// first step (fetch the item a handler needs, then use the handler; open a
// door on the way); walk to a point from which the eye reaches the target,
// turn the view until the interaction probe would hit it, tap interact and
// watch the result.
//
// Outside ghost mode it plays the enemy as a careful player would, from what
// such a player hears and sees (Sense() says which game state stands in for
// each sense): the enemy's footsteps within their range, the enemy itself
// along a clear line of sight with the way it looks, and the danger
// ambience that swells while it sees him. Heard or seen coming (near by the
// way it walks and closing, or in plain sight), it hides in a wardrobe, bed
// or chest that it reaches well before the enemy, by a way that does not
// lead towards it, and goes in only while out of the enemy's view (a hide
// place it saw him enter is no refuge); with no such place it keeps away, or
// keeps still when there is nowhere to go. Seen, it runs to a point it
// reaches well before the enemy, then hides once out of sight. Hidden, it
// waits out the search and comes out once the enemy is far or walking away,
// and its round (learnt from its waypoints: PatrolForecast) keeps it off the
// way to the task for the next seconds.
// It walks round the loose things that make a noise when bumped (a chair,
// a bucket: the enemy walks to every noise it hears) and hears each noise.
// It prints what it does with the game time, and one line per game with the
// outcome, the time, the catches and the cause of each.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay/LevelGraph.h"
#include "app/autoplay/PatrolForecast.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/platform/InputSource.h"

class Enemy;
class HidePlace;
class Player;
class Puzzle;

namespace engine {
class Input;
class SceneObject;
}  // namespace engine

namespace app {

class GameHost;

struct AutoplaySettings {
    autoplay::Route route = autoplay::Route::Car;
    std::string difficulty = "Ghost";  // a LevelName of the difficulty table
    double budgetSeconds = 1800.0;     // game time from the first frame; exit 1 when it runs out
};

// The menu's difficulty index of a level name ("Ghost" 0 ... "Extreme" 4), -1 if unknown.
int DifficultyIndex(const std::string& name);

class AutoplayBot final : public engine::InputSource {
public:
    AutoplayBot(GameHost& host, AutoplaySettings settings);
    ~AutoplayBot() override;
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    // Loads the main scene and plays until a win, a loss, the budget or a
    // dead end. Returns the exit code: 0 on a win, 1 otherwise.
    int Run();

    // The outcome and the game time it took (valid after Run).
    bool Won() const { return _won; }
    double Seconds() const;
    const std::string& Outcome() const { return _outcome; }

    void Poll(const engine::Input& input, engine::PointerSink* sink, float unscaledDeltaTime) override;

private:
    enum class Phase { Menu, Loading, Level, Done };
    enum class TaskKind { None, Fetch, Use, Escape, ExitSecret };
    struct Finger {
        int64_t device = 0;
        engine::Vec2 at{0.0f};
        bool down = false;
    };
    struct Task {
        TaskKind kind = TaskKind::None;
        int handler = -1;
        int item = -1;
        std::string what;  // printed when it starts
    };

    // Phases.
    bool Overlays();
    void Menu();
    void Loading();
    void Level();
    void Finish(bool won, const std::string& outcome);

    // Level steps.
    bool StartLevel();
    void Replan();
    void RunTask();
    bool HandleDoors();
    ::Puzzle* WinningPuzzle();
    void PlayPuzzle(::Puzzle& puzzle);
    bool HandleEnemy();
    void Sense();
    bool ClearLine(const engine::Vec3& from, const engine::Vec3& to, float maxLength) const;
    void StartForecast(::Enemy& enemy);
    bool Threatens(const autoplay::PatrolForecast::Spot& enemy, const engine::Vec3& me) const;
    bool WayClear(const engine::Vec3& from, const engine::Vec3& to, float dwell) const;
    bool TaskTarget(engine::Vec3& at, float& dwell) const;
    bool TaskWayClear(const engine::Vec3& from);
    bool Exposed(const engine::Vec3& floorPoint) const;
    std::string Activity() const;
    std::string NoiseSource(const engine::Vec3& at) const;
    void WatchCatch(::Enemy& enemy);
    int ChooseHidePlace(float maxPath, bool strict) const;
    bool ChooseFlight(const engine::Vec3& enemyAt, float distance, bool strict);
    bool GoHide();
    // Walks towards a stand point of `target` and, once there, aims and taps;
    // returns true in the frame the tap is made.
    bool ApproachAndTap(engine::SceneObject* target, const engine::Vec3& aim);
    bool AimAt(const engine::Vec3& point);
    bool ProbeHits(const engine::SceneObject* target) const;
    void WalkTo(const engine::Vec3& point);
    void Stop();

    // Input.
    void Press(Finger& finger, const engine::Vec2& at);
    void MoveTo(Finger& finger, const engine::Vec2& at);
    void Lift(Finger& finger);
    bool TapObject(engine::SceneObject* object);
    void Stick(const engine::Vec2& deflection);
    void Look(float yawDegrees, float pitchDegrees);

    // Reading. A component's static Instance names one object for the whole
    // process, while a test may run several games in it, so the bot asks its
    // own host's live scenes instead.
    template <typename T> T* Live() const;
    ::Player* Me() const;
    engine::SceneObject* Find(const std::string& path) const;
    bool Visible(engine::SceneObject* uiObject) const;
    void Say(const std::string& text) const;
    // With SHUTIN_AUTOPLAY_DEBUG set: where it stands and what the probe hits.
    void Debug(const engine::SceneObject* target, const engine::Vec3& aim) const;
    double Now() const;

    GameHost& _host;
    AutoplaySettings _settings;
    engine::Input* _input = nullptr;  // the host's platform input: outlives the bot's run
    Phase _phase = Phase::Menu;
    bool _won = false;
    bool _debug = false;
    bool _finished = false;
    std::string _outcome;
    int64_t _frame = 0;
    int64_t _phaseFrame = 0;
    int _menuStep = 0;
    int64_t _overlayFrame = -1000;
    bool _saidConsent = false;
    int64_t _nextDevice = 1;

    Finger _tap, _stick, _look;
    int _lookFrames = 0;
    engine::Vec2 _lookCentre{0.0f};
    float _yawPerPixel = 0.15f, _pitchPerPixel = -0.15f;

    engine::Ref<::Player> _me;  // the live player, found each frame
    std::unique_ptr<autoplay::LevelGraph> _graph;
    engine::Ref<engine::SceneObject> _winPanel;
    engine::Ref<engine::SceneObject> _overPanel;
    int _lives = -1;
    Task _task;
    Task _said;  // the last task announced
    int64_t _taskFrame = 0;
    int _replans = 0;
    int _failures = 0;          // taps that changed nothing, in a row
    int64_t _tapFrame = -1000;  // the last interact tap
    int _usedCount = 0;
    // Walking.
    std::vector<engine::Vec3> _path;
    engine::Vec3 _pathGoal{1e9f};
    int64_t _pathFrame = -1000;
    engine::Vec3 _progressAt{0.0f};
    int64_t _progressFrame = 0;
    int _wiggle = 0;
    engine::Vec2 _wiggleDir{0.0f};
    engine::Ref<engine::SceneObject> _standTarget;
    std::vector<engine::Vec3> _stands;
    int _standIndex = 0;
    int64_t _aimFrame = -1;      // since when the target is in reach without the probe on it
    int64_t _moveOnUntil = 0;    // walking on to the next stand point until then
    // A door being opened on the way.
    int _door = -1;
    int64_t _doorFrame = 0;
    // Hiding.
    int _hide = -1;
    bool _hidden = false;
    int64_t _hiddenFrame = 0;
    int64_t _calmFrame = 0;
    engine::Vec3 _fleeTo{0.0f};
    int64_t _fleeFrame = -1000;
    bool _fleeing = false;
    bool _retreating = false;  // keeping away from it, unseen
    bool _saidComing = false;
    int64_t _saidComingFrame = -1000;
    // What is known of the enemy (Sense).
    struct Threat {
        bool heard = false;      // its footsteps are audible now
        bool visible = false;    // a clear line joins his eye and its head
        bool inItsView = false;  // ...and he is inside its field of view and sight range
        bool seen = false;       // the danger ambience is rising
        bool chased = false;     // the danger ambience still sounds
        bool ever = false;       // heard or seen at least once
        engine::Vec3 at{0.0f};   // where it was last heard or seen
        double knownAt = -1e9;   // when
        float path = 1e9f;       // walking distance between the two, from there
        float closing = 0.0f;    // how fast that distance shrinks (m/s, smoothed)
        float ambience = 0.0f;
        double seenAt = -1e9;    // when the ambience last rose
        int64_t pathFrame = -1;
    };
    Threat _threat;
    // The enemy's round as learnt from the scene, and where it may go next.
    std::unique_ptr<autoplay::PatrolForecast> _forecast;
    int64_t _forecastFrame = -1000;
    int64_t _roundFrame = -1000;  // when the way to the task was last judged
    bool _roundClear = true;
    // The last noise of the house (a bumped chair, a dropped thing): the enemy walks to it.
    engine::Subscription _noiseSubscription;
    engine::Vec3 _noiseAt{0.0f};
    double _noiseTime = -1e9;
    int64_t _noiseSaidFrame = -1000;
    engine::Ref<engine::SceneObject> _enemyHead;
    engine::Ref<engine::SceneObject> _ambience;
    float _enemyFov = 60.0f;
    float _footstepRange = 20.0f;
    float _enemySpeed = 3.3f;  // its walking pace (m/s)
    int _hideStarted = -1;
    std::map<size_t, int64_t> _hideFailed;  // hide place -> the frame it was given up
    int64_t _hideFrame = 0;
    int64_t _leftHideFrame = -1000;
    // Catches and their causes.
    bool _wasSeen = false;
    float _seenDistance = 0.0f;
    int64_t _seenFrame = 0;
    std::string _seenWhile;
    bool _seenHeard = false;
    int _catchState = 0;
    std::vector<std::string> _catches;
    // The puzzle that ends the secret route.
    engine::Ref<::Puzzle> _puzzle;
    engine::Ref<::HidePlace> _puzzleStand;
    std::map<const engine::SceneObject*, engine::Ref<engine::SceneObject>> _puzzleButtons;  // block -> its button
    bool _puzzleSaid = false;
};

// `shut-in --headless --autoplay car|secret [--difficulty NAME] [--seed N]`
// on a started host: plays, prints the outcome, returns the exit code.
int RunAutoplay(GameHost& host, const std::string& route, const std::string& difficulty);

}  // namespace app
