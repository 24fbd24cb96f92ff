// InputRecorder: writes the player's real input as a scenario the headless
// runner replays (`shut-in --record FILE`; the format is in
// content/scenarios/README.md, "Recordings").
//
// It observes the platform's Input, so it sees every key, mouse button and
// motion (the captured mouse's relative motion too, and the capture's coming
// and going), touch, game controller button, stick and trigger, controller
// plugged in or pulled out, and the window's focus and minimising, as the
// devices delivered them, whoever fed them (the window's events, the headless runner's steps).
// Each frame becomes part of an `input` step: a frame with events starts a
// new step, the frames after it with no events (the same keys, buttons,
// sticks and fingers held) join it, and the step keeps every frame's
// unscaled delta so the replay runs the same frames. Within a frame, a pad
// axis set twice keeps its last value and a run of relative motions is
// summed (see Merge), so a stick or a mouse that reports many times a frame
// costs one event a frame.
//
// The replay is exact headless: there the platform captures nothing of its
// own and the recorded capture events set the Input's capture where the
// window's platform did. (A capture the window gave up outside the frame's
// input poll, when the level closed, replays at the start of that frame.)
//
// The file is written as it goes: the head (seed, screen, the preferences
// as the game loaded them, trace objects) at Open, each step when the next
// one starts. Finish()
// writes the last step and the end; a crash signal (SIGSEGV, SIGABRT, SIGBUS,
// SIGFPE, SIGILL) or SIGINT/SIGTERM/SIGHUP writes them from the signal
// handler with plain write() calls, then lets the signal go on (to the
// handler that was there before, or the default), so what was written stays
// a readable scenario ending with "end": "signal SIGSEGV". A stop signal
// (SIGINT, SIGTERM, SIGHUP) that already had a handler of its own (the host
// quits on it after the frame) goes to that handler alone: the run goes on
// to its quit, and Finish() writes "quit".
// A run that ends by exit() from deep inside (the window system's library
// gives up on a lost display) ends the recording with "end": "exit".
// One recorder may be open at a time (the handler knows one).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/Scenario.h"
#include "engine/platform/Input.h"

namespace engine {
class PreferenceStore;
}

namespace app {

struct RecordingHead {
    std::string description;
    uint32_t seed = 0;
    std::pair<int, int> screen{1280, 720};
    Json preferences = Json::object();  // the preference entries at the start
    bool brightnessScreen = false;       // the first start offers the brightness screen
    std::vector<std::string> traceObjects;
    int traceEvery = 60;
};

class InputRecorder final : public engine::InputObserver {
public:
    InputRecorder();
    ~InputRecorder() override;  // finishes with "end": "stopped" if still open
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates `path` and writes the head; false, with `error` naming the file, when it cannot.
    bool Open(const std::string& path, const RecordingHead& head, std::string& error);
    // Starts observing `input`; `frameTime` gives the unscaled delta of the frame that is starting.
    void Attach(engine::Input& input, std::function<float()> frameTime);
    // Writes the last step and the end ("quit", "frames", "scenario"), stops observing and closes the file.
    void Finish(const std::string& end);
    bool IsOpen() const { return _fd >= 0; }

    void OnBeginFrame() override;
    void OnEvent(const engine::InputEvent& event) override;

    // The store's entries as a recording's head keeps them ({"Key": {"int": 1}, ...}; floats bit-exact).
    static Json Preferences(const engine::PreferenceStore& store);

private:
    static void OnSignal(int signal);
    void WritePending();
    void WriteText(const std::string& text) const;
    void RenderPendingHead();
    bool Merge(const engine::InputEvent& event);

    int _fd = -1;
    std::string _path;
    engine::Input* _input = nullptr;  // the platform's, between Attach() and Finish()
    std::function<float()> _frameTime;
    bool _anyStep = false;    // a step line is in the file
    bool _frameHasEvents = false;
    bool _frameMotionsOnly = false;  // the frame's events so far are one summed mouse motion
    // The step being gathered: its events, its frames' deltas; pre-rendered so the signal handler can write it.
    std::vector<engine::InputEvent> _events;
    std::vector<float> _times;
    std::string _pendingHead;   // {"input": [...], "frames":
    std::string _pendingTimes;  // 0.0166666675, 0.017, ...
};

}  // namespace app
