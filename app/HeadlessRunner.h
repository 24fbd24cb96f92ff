// HeadlessRunner: plays a Scenario on a started GameHost without a window,
// at the fixed 1/60 s frame step, through the same input path a player's
// fingers take, and reports whether every assertion held.
//
// Use (what `shut-in --headless --scenario FILE [--trace FILE]` does):
//   auto runner = HeadlessRunner::FromFiles(path, tracePath, error);  // null: exit 2
//   host.Start(settings); ...register the game's types...
//   return runner->Run(host);             // 0 passed, 1 failed, 2 a fault in the file
// The runner is made before the host starts, so the trace has the start-up
// log lines too.
//
// INPUT. The runner is an input source of the platform (InputSource.h): each
// frame, after the platform's events and before the other sources and the
// UI, it feeds the platform's Input exactly what a finger or keyboard would
// (FingerDown/Move/Up at screen pixels, KeyDown/KeyUp), so the UI delivers
// it in the same frame and raw-touch readers see the touch. It joins the
// input before the first scene loads, so it is polled ahead of scene sources
// such as the desktop controls.
//   tap       finger down at the element's rectangle centre, up in the next frame
//   press / release  a finger down / up at the centre, held in between
//   hold      down, up `for` seconds later
//   joystick  down at the stick's centre and, in the same frame, moved to
//             centre + deflection x half the stick's size; up after `for`
//   look      down at the field's centre, moved a share of the drag each
//             frame for `for` seconds, up in the frame after the last move
//   key       KeyDown, KeyUp `for` seconds later (default: the next frame)
//   input     a recorded run of frames: its events fed in its first frame as
//             the devices gave them, each frame run with its recorded delta
// A tap whose point is covered by another element is still made (a finger
// would be); the runner logs what is on top.
//
// TIMING. Steps run in order, each starting in the frame the previous one
// finished; after a step that fed input, the next starts one frame later, so
// it sees what the input did. Waits and conditions are checked at the start
// of a frame, on the state the previous frames left. Seconds are real
// (unscaled) time, counted in frames: a pause that stops game time does not
// stop a scenario.
//
// OUTCOME. A failed assertion is reported and the run goes on; a wait or a
// `when` that times out, a UI element that is missing, or the game quitting
// ends the run. Failures name the step and show the values read. A component
// type or field that the game does not register is a fault of the file
// (exit code 2), found before the first frame.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Scenario.h"
#include "app/ScenarioProbe.h"
#include "app/Trace.h"
#include "engine/platform/InputSource.h"

namespace engine {
class Input;
}  // namespace engine

namespace app {

class GameHost;

class HeadlessRunner final : public engine::InputSource {
public:
    explicit HeadlessRunner(Scenario scenario);
    ~HeadlessRunner() override;
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Reads the scenario file and opens the trace (empty path: none). Null,
    // with `error` naming the file, the step and the field, when the file is
    // bad or the trace cannot be written.
    static std::unique_ptr<HeadlessRunner> FromFiles(const std::string& scenarioPath, const std::string& tracePath,
                                                     std::string& error);

    // Starts the trace at `path` (empty: no trace) and begins recording log
    // lines and analytics events into it. False, with `error` set, if the
    // file cannot be written.
    bool OpenTrace(const std::string& path, std::string& error);

    // Joins the host's input, loads build scene `firstScene`, runs the
    // scenario and leaves the input again. Returns the exit code: 0 when
    // every assertion held, 1 when one failed (or the scene did not load),
    // 2 when the file names a component type or field the game lacks.
    // Messages go to stderr, the summary to stdout.
    int Run(GameHost& host, int firstScene = 0);
    // The same, then `then(Run's exit code)`, whose value it returns. In the
    // browser a run in the window is the page's main loop (engine::RunLoop):
    // this never returns there, and the program exits with then's value
    // once the run ends; the runner and the host must live on the heap.
    int Run(GameHost& host, int firstScene, std::function<int(int code)> then);
    // In a window each frame is shown for its time (a player watches the
    // run); false runs the frames as fast as they come (tests).
    void SetRealTime(bool realTime) { _realTime = realTime; }

    const Scenario& GetScenario() const { return _scenario; }

    // What went wrong, in order (with exit code 2: the fault of the file).
    struct Failure {
        int step = -1;  // the step's index, -1 for the run as a whole
        std::string message;
    };
    const std::vector<Failure>& Failures() const { return _failures; }
    // Assertion conditions checked, and how many of them held.
    int ConditionsChecked() const { return _checked; }
    int ConditionsHeld() const { return _held; }

    void Poll(const engine::Input& input, engine::PointerSink* sink, float unscaledDeltaTime) override;

private:
    struct Finger {
        int64_t device = 0;
        engine::Vec2 at{0.0f};
    };
    enum class Progress { Continue, Done };

    // The run's start: -1 when its steps are to run, else the exit code.
    int Begin(GameHost& host, int firstScene);
    // One frame of the steps; false once they end.
    bool Step();
    // The run's end (`code` -1: after the steps): the summary, the trace's
    // end; returns the exit code.
    int End(int code);
    std::string Validate() const;
    void Advance();
    Progress Act(const ScenarioStep& step, int64_t k);
    // The centre of a UI element (null with a failure when there is none); notes what a finger there would hit.
    bool PointOf(const ScenarioStep& step, const std::string& target, engine::Vec2& at);
    bool StickPoint(const ScenarioStep& step, engine::Vec2& centre, engine::Vec2& halfSize);
    void FingerDown(Finger& finger, const engine::Vec2& at);
    void FingerMove(Finger& finger, const engine::Vec2& at);
    void FingerUp(Finger& finger);
    void Fail(const ScenarioStep* step, const std::string& message, bool endsRun);
    void RecordStates();
    int64_t Frames(double seconds) const;
    float NextFrameTime() const;
    void Feed(const engine::InputEvent& event);

    Scenario _scenario;
    TraceWriter _trace;
    int _logListener = -1;
    std::vector<ScenarioProbe::Event> _events;  // analytics events since the runner was made

    // The host being run and its input, set for the length of Run() only.
    GameHost* _host = nullptr;
    engine::Input* _input = nullptr;
    std::unique_ptr<ScenarioProbe> _probe;
    bool _running = false;
    bool _realTime = true;
    std::chrono::steady_clock::time_point _nextFrame{};  // the browser's: a real-time frame not before then
    int64_t _lastFrame = 0;
    double _lastTime = 0.0;

    // Progress through the steps.
    size_t _current = 0;
    bool _stepBegun = false;
    bool _acting = false;
    bool _fed = false;  // this frame's step fed input
    bool _stopped = false;
    int64_t _frame = 0;          // the frame being polled
    int64_t _firstFrame = -1;    // the scenario's first frame
    int64_t _waitFrame = -1;     // the frame the current step's `when` began to be checked
    int64_t _actFrame = 0;       // the frame its action began
    Finger _finger;              // the current tap, hold, joystick or look
    engine::Vec2 _lookFrom{0.0f};
    std::map<std::string, Finger> _pressed;  // press targets held down
    int64_t _nextDevice = 1;

    std::vector<Failure> _failures;
    int _checked = 0;
    int _held = 0;
};

}  // namespace app
