// WebProbe: lets the page that runs the browser build see the game's state,
// for the browser tests (a touch test checks where its fingers moved the
// player) and the browser benchmark (frame times).
//
// The page lists what it wants to see in `window.shutInWatch`, an array of
// [object, value] pairs as scenarios name them (ScenarioProbe::Read); every
// few frames the game answers in `window.shutInState`:
//   {"frame": n, "time": real seconds since start, "work": seconds the game
//    spent in its frames (without the waits for the page),
//    "render": {"scale": the render scale, "output": [w, h] the size frames
//    are drawn at (the canvas's drawing buffer), "scene": [w, h] the 3D
//    view's size in the last frame (output x scale)},
//    "config": {"status": the last configuration fetch's ("success",
//    "failure", "pending", "none"), "reason": why it failed ("none",
//    "throttled", "error"), "config_test_string": that key's current value},
//    "fullScreenAd": whether a full-screen ad covers the game,
//    "values": [{"ok", "value" | "problem"}, ...]}
// It also answers after the first frame, so the page can time the start.
// A number in `window.shutInRenderScale` pins the render scale (the
// benchmark's frames are then drawn at a known scale, whatever the
// frame-rate adapter would choose). With `window.shutInQuitWhileFetching`
// set, the game ends in the first frame its remote configuration's fetch is
// in flight (the browser test of calling a fetch off at the end).
// The game only ever calls out to the page (the page never calls into the
// game while its loop waits for an animation frame). The desktop build has no
// page: there InstallWebProbe does nothing.
#pragma once

namespace app {

class GameHost;

// Adds the probe to the host's runtime (the browser build only).
void InstallWebProbe(GameHost& host);

}  // namespace app
