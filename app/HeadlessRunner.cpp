/*
 * Plays a scripted or recorded scenario against a started GameHost and turns the outcome into an
 * exit code. FromFiles parses the scenario and opens the trace, then Run calls Begin, repeats Step
 * until it returns false, and finishes with End. Step does not carry out the scenario itself: it
 * runs one game frame, during which the runner is polled as an input source, and Poll leads
 * through Advance to Act. These share the current step index, the frame the step began acting in,
 * and a flag telling that input was fed this frame. Failures collect in one list, which decides
 * between exit codes 0 and 1 at a normal end.
 */
#include "app/HeadlessRunner.h"

#include <chrono>
#include <thread>

#include <cmath>
#include <cstdio>

#include "app/GameHost.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "sdk/analytics/AnalyticsService.h"

namespace app {
namespace {

// Scenario times in seconds are counted in frames of this length, and a frame without a recorded
// time of its own runs for it.
constexpr float kStep = 1.0f / 60.0f;

// Rounds to whole units, so (12.6, 40.2) reads "(13, 40)" in messages.
std::string Point(const engine::Vec2& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", p.x, p.y);
    return text;
}

// An object counts as within itself. A null `o`, as when a raycast hits nothing, gives false.
bool IsWithin(const engine::SceneObject* o, const engine::SceneObject& ancestor) {
    for (; o; o = o->Parent())
        if (o == &ancestor) return true;
    return false;
}

// Each value is wrapped in an object keyed by its type name, so the trace keeps the type that
// plain JSON would lose. PlainParams leaves the wrapper out because conditions compare bare
// values.
nlohmann::ordered_json EventParams(const sdk::analytics::RecordedEvent& e) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const sdk::analytics::Parameter& p : e.parameters) {
        Json value;
        std::visit([&](const auto& v) { value = v; }, p.GetValue());
        params[p.Name()] = {{std::string(p.TypeName()), value}};
    }
    return params;
}

// The plain values of an event's parameters, for event conditions.
Json PlainParams(const sdk::analytics::RecordedEvent& e) {
    Json params = Json::object();
    for (const sdk::analytics::Parameter& p : e.parameters)
        std::visit([&](const auto& v) { params[p.Name()] = v; }, p.GetValue());
    return params;
}

}  // namespace

// The callbacks set here capture `this`, so the runner must stay at one address for its whole
// life; FromFiles therefore creates it on the heap and hands out the pointer.
HeadlessRunner::HeadlessRunner(Scenario scenario) : _scenario(std::move(scenario)) {
    // Every analytics event from start-up on: for event conditions, and the trace once it is open.
    sdk::analytics::AnalyticsService::SetListener([this](const sdk::analytics::RecordedEvent& e) {
        _events.push_back({e.name, PlainParams(e)});
        _trace.Write("event", {{"name", e.name}, {"params", EventParams(e)}});
    });
    // The last frame and time are remembered because End clears _host while the trace can still
    // receive lines. Those later lines are then stamped with the last values read from the host.
    _trace.SetClock([this]() -> std::pair<int64_t, double> {
        if (_host) {
            _lastFrame = _host->Runtime().Time().FrameCount();
            _lastTime = _host->Runtime().Time().TimeSinceStart();
        }
        return {_lastFrame, _lastTime};
    });
}

// Both listeners hold a pointer to this object, so they must be gone before it is. A negative
// _logListener means that OpenTrace never added one.
HeadlessRunner::~HeadlessRunner() {
    if (_logListener >= 0) engine::Log::RemoveListener(_logListener);
    sdk::analytics::AnalyticsService::SetListener({});
}

// Returns null with `error` filled in when the scenario does not parse or the trace cannot be
// opened; the caller must check before use.
std::unique_ptr<HeadlessRunner> HeadlessRunner::FromFiles(const std::string& scenarioPath,
                                                          const std::string& tracePath, std::string& error) {
    ScenarioParseResult parsed = LoadScenarioFile(scenarioPath);
    if (!parsed.Ok()) {
        error = parsed.error;
        return nullptr;
    }
    auto runner = std::make_unique<HeadlessRunner>(std::move(parsed.scenario));
    if (!runner->OpenTrace(tracePath, error)) return nullptr;
    return runner;
}

// An empty path is a success without a trace. The log listener is added only once the file is
// open, so a run without a trace pays nothing for it.
bool HeadlessRunner::OpenTrace(const std::string& path, std::string& error) {
    if (path.empty()) return true;
    if (!_trace.Open(path, error)) return false;
    _logListener = engine::Log::AddListener([this](const engine::LogLine& line) {
        _trace.Write("log", {{"level", line.level == engine::LogLevel::Error ? "error" : "info"}, {"text", line.text}});
    });
    return true;
}

// Rounds instead of truncating: kStep as a float lies slightly above 1/60, so 0.5 s gives about
// 29.999998, which must become 30 and not 29. Times under half a frame become 0, which is why the
// steps that hold something down raise the result to at least 1.
int64_t HeadlessRunner::Frames(double seconds) const { return std::llround(seconds / kStep); }

// The delta of the frame about to run: a recorded run's own time for it, 1/60 s otherwise.
float HeadlessRunner::NextFrameTime() const {
    if (_current >= _scenario.steps.size()) return kStep;
    const ScenarioStep& step = _scenario.steps[_current];
    if (step.kind != StepKind::Input || step.frameTimes.empty()) return kStep;
    // FrameCount() still names the frame that ran last, so the coming one is one higher. With
    // _actFrame 100 and frame 100 just run, k is 1 and frameTimes[1] applies. A step that is not
    // acting yet would start in the coming frame, hence 0.
    const int64_t k = _stepBegun && _acting ? _host->Runtime().Time().FrameCount() + 1 - _actFrame : 0;
    return k < int64_t(step.frameTimes.size()) ? step.frameTimes[size_t(k)] : kStep;
}

// Passes one recorded event on without setting _fed; the Input step in Act does that itself, in
// its last frame.
void HeadlessRunner::Feed(const engine::InputEvent& e) {
    using Type = engine::InputEvent::Type;
    switch (e.type) {
        case Type::KeyDown: _input->KeyDown(e.key); break;
        case Type::KeyUp: _input->KeyUp(e.key); break;
        case Type::MouseDown: _input->MouseDown(e.button, e.position); break;
        case Type::MouseUp: _input->MouseUp(e.button, e.position); break;
        case Type::MouseMove: _input->MouseMove(e.position); break;
        case Type::FingerDown: _input->FingerDown(e.finger, e.position); break;
        case Type::FingerMove: _input->FingerMove(e.finger, e.position); break;
        case Type::FingerUp: _input->FingerUp(e.finger, e.position); break;
        case Type::FingerCancel: _input->FingerCancel(e.finger); break;
        case Type::ReleaseAll: _input->ReleaseAll(); break;
        case Type::MouseMotion: _input->MouseMotion(e.position); break;
        // The capture as the window had it: the headless platform leaves the Input's capture alone.
        case Type::MouseCapture: _input->SetMouseCaptured(e.value != 0.0f); break;
        case Type::PadButtonDown: _input->PadButtonDown(e.padButton); break;
        case Type::PadButtonUp: _input->PadButtonUp(e.padButton); break;
        case Type::PadAxisSet: _input->SetPadAxis(e.padAxis, e.value); break;
        case Type::PadAdded: _input->PadAdded(); break;
        case Type::PadRemoved: _input->PadRemoved(); break;
        // The platform's own state, so that the game goes into the background and comes back as it did.
        case Type::Focus: _host->Platform().SetFocusLost(e.value != 0.0f); break;
        case Type::Minimise: _host->Platform().SetMinimised(e.value != 0.0f); break;
        case Type::ScreenResized: _host->Platform().SetHeadlessScreenSize(int(e.position.x), int(e.position.y)); break;
    }
}

// Faults only the game can tell: every component value a condition reads must exist in the registry.
std::string HeadlessRunner::Validate() const {
    auto check = [&](const Condition& c) -> std::string {
        if (!c.event.empty()) return "";
        const std::string problem = _probe->CheckValueName(c.value);
        return problem.empty() ? "" : _scenario.file + ": " + c.field + ": " + problem;
    };
    for (const ScenarioStep& s : _scenario.steps) {
        if (s.when)
            if (std::string e = check(*s.when); !e.empty()) return e;
        if (s.onlyIf)
            if (std::string e = check(*s.onlyIf); !e.empty()) return e;
        for (const Condition& c : s.conditions)
            if (std::string e = check(c); !e.empty()) return e;
    }
    return "";
}

int HeadlessRunner::Run(GameHost& host, int firstScene) {
    return Run(host, firstScene, [](int code) { return code; });
}

// `then` may destroy this runner and the host, as RunGame's does. End has already let go of the
// host by the time `then` is called, and nothing after that call may touch a member.
int HeadlessRunner::Run(GameHost& host, int firstScene, std::function<int(int code)> then) {
    const int code = Begin(host, firstScene);
    // A code of 0 or more from Begin means that the run is over before its first frame; -1 means
    // that it is under way.
    if (code >= 0) return then(End(code));
    auto frame = [this] { return Step(); };
    auto end = [this, then = std::move(then)] { return then(End(-1)); };
    if (host.IsHeadless() || !_realTime) {
        while (frame()) {
        }
        return end();
    }
    return engine::RunLoop(frame, end);
}

int HeadlessRunner::Begin(GameHost& host, int firstScene) {
    _host = &host;
    _input = &host.Platform().GetInput();
    _probe = std::make_unique<ScenarioProbe>(host.Runtime(), host.Scenes(), host.Types());
    // The probe gets the address of the list, not a copy, so conditions also see events recorded
    // before this point and those still to come.
    _probe->SetEvents(&_events);
    _trace.Write("start", {{"scenario", _scenario.name}, {"file", _scenario.file}});

    if (std::string fault = Validate(); !fault.empty()) {
        std::fprintf(stderr, "shut-in: %s\n", fault.c_str());
        // Index -1 marks a failure that belongs to no step.
        _failures.push_back({-1, fault});
        _trace.Write("failure", {{"index", -1}, {"message", fault}});
        return 2;
    }
    // Joining before the scene loads puts the runner ahead of the scene's own input sources.
    host.Platform().AddInputSource(this);
    if (!host.LoadScene(firstScene)) {
        Fail(nullptr, "build scene " + std::to_string(firstScene) + " did not load", true);
        // End removes the input source only after a run that got under way, so this early way out
        // has to do it here.
        host.Platform().RemoveInputSource(this);
        return 1;
    }
    RecordStates();
    // Set last: Poll does nothing until the first scene is loaded and its starting state is
    // recorded.
    _running = true;
    return -1;
}

bool HeadlessRunner::Step() {
    engine::Runtime& rt = _host->Runtime();
    if (_stopped || _current >= _scenario.steps.size()) return false;
    // A quit with steps left is a failure, except during the last step of a recording that itself
    // ended with a quit.
    if (rt.QuitRequested()) {
        // A recording that ended with the game quitting ends the same way in its last run of frames.
        if (_scenario.end == "quit" && _current + 1 == _scenario.steps.size()) return false;
        Fail(&_scenario.steps[_current], "the game quit before this step finished", true);
        return false;
    }
    // In a window the run keeps to real time: each frame of the fixed step
    // is shown for that long (a slower machine runs the game slower, never
    // differently). In the browser the page's animation frames come more
    // often than that on a fast display: those in between pass.
    const bool realTime = !_host->IsHeadless() && _realTime;
    const auto frameStart = std::chrono::steady_clock::now();
#ifdef __EMSCRIPTEN__
    if (realTime && frameStart < _nextFrame) return true;
#endif
    const float step = NextFrameTime();
    rt.Frame(step);
    const auto stepTime = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(step));
#ifdef __EMSCRIPTEN__
    // The wait is a tenth shorter than the step so that a page frame arriving slightly early still
    // counts. For a 16.7 ms step the limit is 15 ms: a 60 Hz display runs each of its frames, a
    // 120 Hz one skips the frame at 8.3 ms.
    _nextFrame = frameStart + stepTime * 9 / 10;
#else
    // Sleeps until a point measured from the frame's start, so the time the frame took is part of
    // the step. If that point has passed, there is no sleep.
    if (realTime) std::this_thread::sleep_until(frameStart + stepTime);
#endif
    if (!_scenario.traceObjects.empty() && rt.Time().FrameCount() % _scenario.traceEvery == 0) RecordStates();
    return true;
}

// A negative code means that the run got under way and its result comes from the failures. Codes
// from Begin are kept: 1 for a scene that did not load, 2 for a faulty scenario, which Begin has
// already reported on stderr and which gets no summary line here.
int HeadlessRunner::End(int code) {
    engine::Runtime& rt = _host->Runtime();
    if (code < 0) {
        _running = false;
        // Records the final state unless Step has just done so: with traceEvery 30, a run ending
        // at frame 100 is recorded here, one ending at frame 90 is not. The division happens even
        // without trace objects, so traceEvery must not be zero.
        if (rt.Time().FrameCount() % _scenario.traceEvery != 0) RecordStates();
        // Only noted in the log; the replay still passes.
        if (_scenario.end == "quit" && !rt.QuitRequested() && _failures.empty())
            engine::Log::Info("scenario: the recording ended with the game quitting; the replay reached its end "
                              "without a quit");
        _host->Platform().RemoveInputSource(this);
        code = _failures.empty() ? 0 : 1;
    }

    const double seconds = rt.Time().UnscaledTimeSinceStart();
    if (code == 0) {
        std::printf("scenario '%s': passed, %d of %d conditions held, %zu steps in %.2f s (%lld frames)\n",
                    _scenario.name.c_str(), _held, _checked, _scenario.steps.size(), seconds,
                    static_cast<long long>(rt.Time().FrameCount()));
    } else if (code == 1) {
        std::printf("scenario '%s': FAILED, %zu failure(s), %d of %d conditions held, after %.2f s\n",
                    _scenario.name.c_str(), _failures.size(), _held, _checked, seconds);
    }
    _trace.Write("end", {{"passed", code == 0}, {"failures", _failures.size()}, {"exitCode", code}});
    // The probe was built on the host's runtime and scenes, so it goes before the caller can tear
    // the host down.
    _probe.reset();
    _input = nullptr;
    _host = nullptr;
    return code;
}

// Called by the platform during rt.Frame. The first poll of the run fixes _firstFrame, from which
// each step's `at` is counted: `at` 2 s means 120 frames after it.
void HeadlessRunner::Poll(const engine::Input&, engine::PointerSink*, float) {
    if (!_running || _stopped) return;
    _frame = _host->Runtime().Time().FrameCount();
    if (_firstFrame < 0) _firstFrame = _frame;
    Advance();
}

// Runs steps in this frame until one needs a later frame (or fed input, whose effect the next one must see).
void HeadlessRunner::Advance() {
    _fed = false;
    while (_current < _scenario.steps.size() && !_stopped) {
        const ScenarioStep& step = _scenario.steps[_current];
        if (!_stepBegun) {
            _stepBegun = true;
            _acting = false;
            _waitFrame = -1;
            _trace.Write("step", {{"index", step.index}, {"step", step.Describe()}, {"status", "begin"}});
        }
        if (!_acting) {
            if (step.at && _frame < _firstFrame + Frames(*step.at)) return;
            // Reached once per step, in the first frame its `at` allows. So `onlyIf` is decided a
            // single time and is not asked again while `when` is waiting. A skipped step costs no
            // frame: the loop goes straight on to the next one.
            if (_waitFrame < 0) {
                _waitFrame = _frame;  // a `when` times out counting from its step's `at`
                if (step.onlyIf && !_probe->Check(*step.onlyIf).holds) {
                    _trace.Write("step", {{"index", step.index}, {"step", step.Describe()}, {"status", "skipped"}});
                    ++_current;
                    _stepBegun = false;
                    continue;
                }
            }
            if (step.when) {
                const ScenarioProbe::Verdict v = _probe->Check(*step.when);
                if (!v.holds) {
                    // Tested after the condition, so one that comes true in the very last frame
                    // still counts. A timeout of 5 s runs out 300 frames after _waitFrame.
                    if (_frame - _waitFrame >= Frames(step.timeout)) {
                        char waited[32];
                        std::snprintf(waited, sizeof waited, "%g", step.timeout);
                        Fail(&step, std::string("waited ") + waited + " s for " + v.message, true);
                    }
                    return;
                }
            }
            // From here on `at`, `onlyIf` and `when` are no longer looked at, and Act counts its
            // frames from this one, starting at k = 0.
            _acting = true;
            _actFrame = _frame;
        }
        // A failure that ends the run leaves here even when Act returned Done, so the step is not
        // traced as done and _current stays on it.
        if (Act(step, _frame - _actFrame) == Progress::Continue || _stopped) return;
        _trace.Write("step", {{"index", step.index}, {"step", step.Describe()}, {"status", "done"}});
        ++_current;
        _stepBegun = false;
        if (_fed) return;
    }
}

// Called once per frame with k, the frames since the step began acting, until it returns Done.
// Tap, Hold, Joystick and Look share _finger, which works because steps run one after another and
// each of these lifts it before it is done.
HeadlessRunner::Progress HeadlessRunner::Act(const ScenarioStep& step, int64_t k) {
    engine::Vec2 at(0.0f);
    switch (step.kind) {
        case StepKind::Tap:
            if (k == 0) {
                if (!PointOf(step, step.target, at)) return Progress::Done;
                FingerDown(_finger, at);
                return Progress::Continue;
            }
            FingerUp(_finger);
            return Progress::Done;
        case StepKind::Press: {
            if (!PointOf(step, step.target, at)) return Progress::Done;
            // A pressed finger is kept under its target's name, apart from _finger, so it stays
            // down while later steps run, until a Release with the same name.
            FingerDown(_pressed[step.target], at);
            return Progress::Done;
        }
        case StepKind::Release: {
            auto it = _pressed.find(step.target);
            // Releasing a target that is not pressed does nothing and feeds nothing, so the next
            // step can run in the same frame.
            if (it != _pressed.end()) {
                FingerUp(it->second);
                _pressed.erase(it);
            }
            return Progress::Done;
        }
        case StepKind::Hold:
            if (k == 0) {
                if (!PointOf(step, step.target, at)) return Progress::Done;
                FingerDown(_finger, at);
            }
            // With 0.5 s the finger goes down at k = 0 and up at k = 30. With 0 s the minimum of 1
            // still leaves it down for a frame, so the game can see the press.
            if (k < std::max<int64_t>(1, Frames(step.seconds))) return Progress::Continue;
            FingerUp(_finger);
            return Progress::Done;
        case StepKind::Joystick:
            if (k == 0) {
                engine::Vec2 centre(0.0f), half(0.0f);
                if (!StickPoint(step, centre, half)) return Progress::Done;
                // The finger lands on the centre before it moves, both in the same frame. The
                // vector is a share of the half size: (0.5, 0) on a half size of (80, 60) moves it
                // by (40, 0).
                FingerDown(_finger, centre);
                FingerMove(_finger, centre + step.vector * half);
            }
            if (k < std::max<int64_t>(1, Frames(step.seconds))) return Progress::Continue;
            FingerUp(_finger);
            return Progress::Done;
        case StepKind::Look: {
            const int64_t moves = std::max<int64_t>(1, Frames(step.seconds));
            if (k == 0) {
                const std::string& field = step.target.empty() ? _scenario.look : step.target;
                if (field.empty()) {
                    Fail(&step, "no look field: name it with \"on\" or in the scenario's \"controls\"", true);
                    return Progress::Done;
                }
                if (!PointOf(step, field, _lookFrom)) return Progress::Done;
                FingerDown(_finger, _lookFrom);
                return Progress::Continue;
            }
            if (k <= moves) {
                // Each position is computed from the start and not from the previous one, so
                // rounding does not add up and the last move lands exactly on the full vector.
                // With 0.5 s and (300, 0) the finger moves 10 units a frame, is at 150 when k =
                // 15, and lifts at k = 31.
                FingerMove(_finger, _lookFrom + step.vector * (float(k) / float(moves)));
                return Progress::Continue;
            }
            // Lifted a frame after the last move: a field that clears its drag on the up still sees that move.
            FingerUp(_finger);
            return Progress::Done;
        }
        case StepKind::Key:
            if (k == 0) {
                _input->KeyDown(step.key);
                _fed = true;
            }
            if (k < std::max<int64_t>(1, Frames(step.seconds))) return Progress::Continue;
            _input->KeyUp(step.key);
            _fed = true;
            return Progress::Done;
        case StepKind::KeyDown:
            _input->KeyDown(step.key);
            _fed = true;
            return Progress::Done;
        case StepKind::KeyUp:
            _input->KeyUp(step.key);
            _fed = true;
            return Progress::Done;
        case StepKind::Input:
            // All events of a run go in at its first frame; the remaining frames just pass. With
            // `frames` 3 the step returns Continue at k = 0 and 1 and is done at k = 2.
            if (k == 0)
                for (const engine::InputEvent& e : step.events) Feed(e);
            if (k + 1 < step.frames) return Progress::Continue;
            // The run's last frame: the next run starts in the next frame, as it was recorded.
            _fed = true;
            return Progress::Done;
        // Feeds no input, so the next step begins in the same frame in which the wait ends. A wait
        // of 0 s takes no frame.
        case StepKind::Wait: return k < Frames(step.seconds) ? Progress::Continue : Progress::Done;
        case StepKind::WaitUntil: {
            // Gathered afresh each frame: all conditions must hold in the same frame, and the
            // timeout message names those failing at the end, not ones that failed earlier.
            std::string failing;
            for (const Condition& c : step.conditions) {
                const ScenarioProbe::Verdict v = _probe->Check(c);
                if (!v.holds) failing += (failing.empty() ? "" : "; ") + v.message;
            }
            if (failing.empty()) return Progress::Done;
            if (k >= Frames(step.timeout)) {
                char waited[32];
                std::snprintf(waited, sizeof waited, "%g", step.timeout);
                Fail(&step, std::string("waited ") + waited + " s: " + failing, true);
                return Progress::Done;
            }
            return Progress::Continue;
        }
        case StepKind::Assert:
            // All conditions are checked even after one fails, and a failure here lets the run
            // continue, so one run can report several. The counts in End's summary come from these
            // checks alone, not from `when` or WaitUntil.
            for (const Condition& c : step.conditions) {
                ++_checked;
                const ScenarioProbe::Verdict v = _probe->Check(c);
                if (v.holds) {
                    ++_held;
                } else {
                    Fail(&step, v.message, false);
                }
            }
            return Progress::Done;
    }
    return Progress::Done;
}

// Sets `at` to the centre of the target's rectangle. A missing object or one without a
// RectTransform fails the step and ends the run.
bool HeadlessRunner::PointOf(const ScenarioStep& step, const std::string& target, engine::Vec2& at) {
    engine::SceneObject* o = _probe->Find(target);
    if (!o) {
        Fail(&step, "there is no object '" + target + "' to " + StepKindName(step.kind), true);
        return false;
    }
    const auto* rect = o->GetComponent<engine::RectTransform>();
    if (!rect) {
        Fail(&step, "'" + target + "' is not a UI element (it has no RectTransform)", true);
        return false;
    }
    at = rect->WorldRect().Center();
    // A finger presses whatever is on top there; say so when that is not the element meant.
    engine::SceneObject* hit = _host->Ui().Raycast(at);
    // A child of the target on top, such as a button's label, counts as the target. Anything else
    // is only logged and the touch still goes ahead, so a covered button behaves as it would for a
    // player.
    if (!IsWithin(hit, *o)) {
        engine::Log::Info("scenario: " + step.Describe() + " touches " + Point(at) + ", where " +
                          (hit ? "'" + hit->Path() + "' is on top" : std::string("no UI element is")));
    }
    return true;
}

// Finds the stick by the step's target, then by the scenario's joystick name, and with neither
// takes a live Joystick from the scenes. A name that matches nothing is a failure and does not
// fall back to another stick.
bool HeadlessRunner::StickPoint(const ScenarioStep& step, engine::Vec2& centre, engine::Vec2& half) {
    const std::string& name = step.target.empty() ? _scenario.joystick : step.target;
    engine::SceneObject* o = nullptr;
    if (!name.empty()) {
        o = _probe->Find(name);
        if (!o) {
            Fail(&step, "there is no joystick '" + name + "'", true);
            return false;
        }
    } else if (auto* stick = _host->Runtime().FindObjectOfType<engine::Joystick>()) {
        o = &stick->Owner();
    } else {
        Fail(&step, "there is no live Joystick in the scenes", true);
        return false;
    }
    const engine::RectTransform* rect = nullptr;
    // The stick's background is preferred as the area to measure; an object without a Joystick, or
    // whose Joystick has no background, is measured by its own RectTransform.
    if (auto* stick = o->GetComponent<engine::Joystick>()) rect = stick->background.Get();
    if (!rect) rect = o->GetComponent<engine::RectTransform>();
    if (!rect) {
        Fail(&step, "'" + o->Path() + "' is not a UI element (it has no RectTransform)", true);
        return false;
    }
    const engine::Rect r = rect->WorldRect();
    centre = r.Center();
    half = r.Size() * 0.5f;
    return true;
}

void HeadlessRunner::FingerDown(Finger& finger, const engine::Vec2& at) {
    // Each touch gets a new device number, so a tap cannot be mistaken for a finger that a Press
    // step still holds down.
    finger.device = _nextDevice++;
    finger.at = at;
    _input->FingerDown(finger.device, at);
    _fed = true;
}

void HeadlessRunner::FingerMove(Finger& finger, const engine::Vec2& at) {
    finger.at = at;
    _input->FingerMove(finger.device, at);
    _fed = true;
}

void HeadlessRunner::FingerUp(Finger& finger) {
    // Lifts at the last position that FingerDown or FingerMove stored, so the up event brings no
    // extra movement.
    _input->FingerUp(finger.device, finger.at);
    _fed = true;
}

// Reports to the failure list, stderr and the trace. With `endsRun` it only sets a flag: the
// current frame still finishes, and Step ends the run on its next call.
void HeadlessRunner::Fail(const ScenarioStep* step, const std::string& message, bool endsRun) {
    const std::string text = (step ? step->Describe() + ": " : std::string()) + message;
    _failures.push_back({step ? step->index : -1, text});
    std::fprintf(stderr, "shut-in: scenario '%s': %s\n", _scenario.name.c_str(), text.c_str());
    _trace.Write("failure", {{"index", step ? step->index : -1}, {"message", text}});
    if (endsRun) _stopped = true;
}

void HeadlessRunner::RecordStates() {
    // Without an open trace the objects are not even looked up.
    if (!_trace.IsOpen()) return;
    for (const std::string& ref : _scenario.traceObjects) _trace.Write("state", _probe->State(ref));
}

}  // namespace app
