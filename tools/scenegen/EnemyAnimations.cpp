// The enemy's clips and the graph that plays them.
//
// Locomotion is one gait cycle sampled along sine curves: the left heel
// strikes at a quarter of the cycle, the right at three quarters, where the
// footstep events sit. Idle breathes and slowly tilts the head; the
// look-around sweeps head and shoulders to each side (its gaze is the field of
// view, so it really searches). The attacks are a few keyed poses with the
// blow event at the moment the arm lands.
//
// Graph: Idle, Walk and Run by "Magnitude" (the agent's speed: Easy and
// Normal walk, Hard and Extreme run), LookAround while "Patrol" holds, and
// from any state one attack per "HitID", entered by "HitPlayer": 0 for a
// catch in the open, 1 for a player lying under a bed, 2 for one lying in a
// chest (the values the house's lying hide places carry).
#include "EnemyAnimations.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <set>

#include "EnemyBody.h"

namespace scenegen {

namespace {

using enemy::Bone;
using enemy::BoneCount;
using enemy::kBones;
using D3 = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;

// Magnitude thresholds: moving at all, and running (with a margin back down).
constexpr double kWalk = 0.1;
constexpr double kRunUp = 2.8;
constexpr double kRunDown = 2.6;

// Rounded to 3 decimals so the files stay short and identical everywhere.
Json Num(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    if (r == 0.0) return 0;
    if (r == std::floor(r)) return static_cast<long long>(r);
    return r;
}

// The hips' position and every bone's local rotation.
struct Pose {
    D3 hips;
    std::array<D3, BoneCount> rotation;
};

Pose Rest() {
    Pose p;
    p.hips = {enemy::kHipsPosition[0], enemy::kHipsPosition[1], enemy::kHipsPosition[2]};
    for (int b = 0; b < BoneCount; ++b)
        p.rotation[b] = {kBones[b].rotation[0], kBones[b].rotation[1], kBones[b].rotation[2]};
    return p;
}

// The rest pose with some bones turned (and the hips moved).
Pose With(std::initializer_list<std::pair<Bone, D3>> rotations, D3 hips = {0, 1.05, 0}) {
    Pose p = Rest();
    p.hips = hips;
    for (const auto& [bone, r] : rotations) p.rotation[bone] = r;
    return p;
}

Pose Lerp(const Pose& a, const Pose& b, double u) {
    auto mix = [u](const D3& x, const D3& y) {
        return D3{x[0] + (y[0] - x[0]) * u, x[1] + (y[1] - x[1]) * u, x[2] + (y[2] - x[2]) * u};
    };
    Pose p;
    p.hips = mix(a.hips, b.hips);
    for (int i = 0; i < BoneCount; ++i) p.rotation[i] = mix(a.rotation[i], b.rotation[i]);
    return p;
}

struct ClipSpec {
    std::string name;
    double length = 1.0;
    bool loop = false;
    std::function<Pose(double)> pose;
    std::set<double> times;  // where keys are taken
    std::vector<std::pair<double, std::string>> events;
};

// `n` + 1 evenly spaced times over the clip.
std::set<double> Steps(double length, int n) {
    std::set<double> t;
    for (int i = 0; i <= n; ++i) t.insert(length * i / n);
    return t;
}

// Poses keyed at times, linear between them.
std::function<Pose(double)> Keyed(std::vector<std::pair<double, Pose>> keys) {
    return [keys](double t) {
        for (size_t i = 1; i < keys.size(); ++i) {
            const auto& [t0, p0] = keys[i - 1];
            const auto& [t1, p1] = keys[i];
            if (t <= t1) return Lerp(p0, p1, t1 > t0 ? std::clamp((t - t0) / (t1 - t0), 0.0, 1.0) : 1.0);
        }
        return keys.back().second;
    };
}

std::set<double> KeyTimes(const std::vector<std::pair<double, Pose>>& keys, double length, int n) {
    std::set<double> t = Steps(length, n);
    for (const auto& k : keys) t.insert(k.first);
    return t;
}

// One gait cycle of `length` seconds.
struct Gait {
    double legSwing, kneeSwing, kneeStance;  // degrees
    double armBase, armSwing, forearm;       // degrees
    double lean;                             // the spine's stoop, degrees
    double bob;                              // how far the hips sink at each heel strike, metres
    double twist;                            // hips' turn with the stride, degrees
};

std::function<Pose(double)> GaitPose(double length, Gait g) {
    return [length, g](double t) {
        const double s = std::sin(2 * kPi * t / length);
        const double c = std::cos(2 * kPi * t / length);
        // Each knee bends most mid-swing: the left at the cycle's start, the right half way.
        const double kneeL = g.kneeStance + (g.kneeSwing - g.kneeStance) * std::pow(std::max(0.0, c), 2);
        const double kneeR = g.kneeStance + (g.kneeSwing - g.kneeStance) * std::pow(std::max(0.0, -c), 2);
        Pose p = Rest();
        p.hips = {0, 1.05 - g.bob * std::abs(s), 0};
        p.rotation[enemy::Hips] = {0, g.twist * s, 1.5 * s};
        p.rotation[enemy::Spine] = {g.lean + std::abs(s), -2 * g.twist * s, -1.5 * s};
        // The head holds the gaze level and steady while the body rocks.
        p.rotation[enemy::Head] = {-g.lean - std::abs(s) + 2, g.twist * s, 0};
        p.rotation[enemy::LegL] = {-g.legSwing * s, 0, 0};
        p.rotation[enemy::KneeL] = {kneeL, 0, 0};
        p.rotation[enemy::LegR] = {g.legSwing * s, 0, 0};
        p.rotation[enemy::KneeR] = {kneeR, 0, 0};
        p.rotation[enemy::ArmL] = {g.armBase + g.armSwing * s, 0, -5};
        p.rotation[enemy::ForearmL] = {g.forearm - 4 * std::max(0.0, -s), 0, 0};
        p.rotation[enemy::ArmR] = {g.armBase - g.armSwing * s, 0, 5};
        p.rotation[enemy::ForearmR] = {g.forearm - 4 * std::max(0.0, s), 0, 0};
        return p;
    };
}

ClipSpec Locomotion(const std::string& name, double length, Gait gait) {
    return {name, length, true, GaitPose(length, gait), Steps(length, 16),
            {{length * 0.25, "FootStepPlay"}, {length * 0.75, "FootStepPlay"}}};
}

ClipSpec Idle() {
    const double length = 3.2;
    auto pose = [length](double t) {
        const double p = t / length;
        const double breath = 0.5 - 0.5 * std::cos(2 * kPi * p);
        const double tilt = 9 * std::pow(std::sin(kPi * p), 2);
        Pose pose = Rest();
        pose.hips = {0, 1.05 - 0.01 * breath, 0};
        pose.rotation[enemy::Spine] = {22 + 2.5 * breath, 0, 0};
        pose.rotation[enemy::Head] = {-22 - 2.5 * breath, 0, tilt};
        pose.rotation[enemy::ArmL] = {-30 - 2.5 * breath, 0, -5 - 1.5 * breath};
        pose.rotation[enemy::ArmR] = {-30 - 2.5 * breath, 0, 5 + 1.5 * breath};
        return pose;
    };
    return {"enemy_idle", length, true, pose, Steps(length, 16), {}};
}

ClipSpec LookAround() {
    const double length = 4.0;
    // How far round it looks (-1 right, 1 left), eased between holds.
    static const std::vector<std::pair<double, double>> sweep = {{0, 0}, {0.9, 1}, {1.5, 1}, {2.5, -1}, {3.1, -1}, {4.0, 0}};
    auto pose = [](double t) {
        double v = 0;
        for (size_t i = 1; i < sweep.size(); ++i) {
            const auto [t0, v0] = sweep[i - 1];
            const auto [t1, v1] = sweep[i];
            if (t <= t1) {
                double u = std::clamp((t - t0) / (t1 - t0), 0.0, 1.0);
                u = u * u * (3 - 2 * u);
                v = v0 + (v1 - v0) * u;
                break;
            }
        }
        Pose p = Rest();
        p.rotation[enemy::Spine] = {22, 22 * v, 0};
        p.rotation[enemy::Head] = {-18, 48 * v, -10 * v};
        p.rotation[enemy::ArmL] = {-30, 0, -5 - 3 * std::abs(v)};
        p.rotation[enemy::ArmR] = {-30, 0, 5 + 3 * std::abs(v)};
        return p;
    };
    std::set<double> times = Steps(length, 16);
    for (const auto& k : sweep) times.insert(k.first);
    return {"enemy_look_around", length, true, pose, times, {}};
}

// A catch in the open (HitID 0): the left hand grabs, the right arm rises
// overhead and smashes down.
ClipSpec AttackStanding() {
    using namespace enemy;
    const std::vector<std::pair<double, Pose>> keys = {
        {0.0, Rest()},
        {0.35, With({{Spine, {8, -10, 0}}, {Head, {-4, 8, 0}}, {ArmL, {-85, 0, 10}}, {ForearmL, {-10, 0, 0}},
                     {ArmR, {-120, 0, 20}}, {ForearmR, {-40, 0, 0}}})},
        {0.65, With({{Spine, {2, -22, 0}}, {Head, {0, 18, 0}}, {ArmL, {-90, 0, 12}}, {ForearmL, {-10, 0, 0}},
                     {ArmR, {-175, 0, 15}}, {ForearmR, {-50, 0, 0}}})},
        {0.8, With({{Spine, {36, 10, 0}}, {Head, {-30, -6, 0}}, {LegL, {-18, 0, 0}}, {KneeL, {22, 0, 0}},
                    {LegR, {10, 0, 0}}, {KneeR, {12, 0, 0}}, {ArmL, {-70, 0, 10}}, {ForearmL, {-10, 0, 0}},
                    {ArmR, {-55, 0, -10}}, {ForearmR, {-5, 0, 0}}},
                   {0, 1.0, 0.05})},
        {1.1, With({{Spine, {34, 8, 0}}, {Head, {-26, -4, 6}}, {LegL, {-18, 0, 0}}, {KneeL, {22, 0, 0}},
                    {LegR, {10, 0, 0}}, {KneeR, {12, 0, 0}}, {ArmL, {-68, 0, 10}}, {ArmR, {-40, 0, -8}}},
                   {0, 1.0, 0.05})},
        {1.8, Rest()},
    };
    return {"enemy_attack", 1.8, false, Keyed(keys), KeyTimes(keys, 1.8, 18), {{0.78, "PlayAnimationSound"}}};
}

// A player lying in a chest (HitID 2): it bends over the place and brings
// both fists down.
ClipSpec AttackOver() {
    using namespace enemy;
    const std::vector<std::pair<double, Pose>> keys = {
        {0.0, Rest()},
        {0.45, With({{Spine, {30, 0, 0}}, {Head, {-5, 0, 0}}, {LegL, {-10, 0, 0}}, {KneeL, {18, 0, 0}},
                     {LegR, {-10, 0, 0}}, {KneeR, {18, 0, 0}}, {ArmL, {-170, 0, 12}}, {ForearmL, {-45, 0, 0}},
                     {ArmR, {-170, 0, -12}}, {ForearmR, {-45, 0, 0}}},
                    {0, 0.98, -0.05})},
        {0.85, With({{Spine, {62, 0, 0}}, {Head, {-20, 0, 0}}, {LegL, {-28, 0, 0}}, {KneeL, {40, 0, 0}},
                     {LegR, {-28, 0, 0}}, {KneeR, {40, 0, 0}}, {ArmL, {-70, 0, -4}}, {ForearmL, {-8, 0, 0}},
                     {ArmR, {-70, 0, 4}}, {ForearmR, {-8, 0, 0}}},
                    {0, 0.88, -0.08})},
        {1.3, With({{Spine, {58, 0, 0}}, {Head, {-18, 0, 8}}, {LegL, {-26, 0, 0}}, {KneeL, {38, 0, 0}},
                    {LegR, {-26, 0, 0}}, {KneeR, {38, 0, 0}}, {ArmL, {-62, 0, -4}}, {ArmR, {-62, 0, 4}}},
                   {0, 0.9, -0.08})},
        {2.0, Rest()},
    };
    return {"enemy_attack_over", 2.0, false, Keyed(keys), KeyTimes(keys, 2.0, 20), {{0.85, "PlayAnimationSound"}}};
}

// A player lying under a bed (HitID 1): it drops to a crouch and reaches in
// under the frame with one long arm.
ClipSpec AttackLow() {
    using namespace enemy;
    const std::vector<std::pair<double, Pose>> keys = {
        {0.0, Rest()},
        {0.5, With({{Spine, {55, 0, 0}}, {Head, {-35, 0, 0}}, {LegL, {-70, 0, -8}}, {KneeL, {105, 0, 0}},
                    {LegR, {-60, 0, 8}}, {KneeR, {100, 0, 0}}, {ArmL, {-40, 0, -10}}, {ForearmL, {-20, 0, 0}},
                    {ArmR, {-150, 0, 0}}, {ForearmR, {-60, 0, 0}}},
                   {0, 0.62, -0.1})},
        {0.9, With({{Spine, {68, 0, 0}}, {Head, {-40, 0, 0}}, {LegL, {-72, 0, -8}}, {KneeL, {105, 0, 0}},
                    {LegR, {-62, 0, 8}}, {KneeR, {100, 0, 0}}, {ArmL, {-45, 0, -10}}, {ForearmL, {-20, 0, 0}},
                    {ArmR, {-80, 0, 0}}, {ForearmR, {-2, 0, 0}}},
                   {0, 0.6, -0.05})},
        {1.4, With({{Spine, {64, 0, 0}}, {Head, {-36, 0, 10}}, {LegL, {-72, 0, -8}}, {KneeL, {105, 0, 0}},
                    {LegR, {-62, 0, 8}}, {KneeR, {100, 0, 0}}, {ArmL, {-45, 0, -10}}, {ArmR, {-95, 0, 0}},
                    {ForearmR, {-30, 0, 0}}},
                   {0, 0.62, -0.05})},
        {2.2, Rest()},
    };
    return {"enemy_attack_low", 2.2, false, Keyed(keys), KeyTimes(keys, 2.2, 22), {{0.9, "PlayAnimationSound"}}};
}

Json Key(double t, const D3& v) { return Json::array({Num(t), Json::array({Num(v[0]), Num(v[1]), Num(v[2])})}); }

// One key per line, so a change to a pose reads as a change to its lines.
std::string ClipText(const ClipSpec& clip) {
    std::vector<std::pair<std::string, std::vector<Json>>> tracks;  // "path", property -> keys
    std::vector<Json> hips;
    std::array<std::vector<Json>, BoneCount> rotations;
    for (double t : clip.times) {
        const Pose p = clip.pose(t);
        hips.push_back(Key(t, p.hips));
        for (int b = 0; b < BoneCount; ++b) rotations[b].push_back(Key(t, p.rotation[b]));
    }
    std::string s = "{\n \"name\": " + Json(clip.name).dump() + ",\n \"length\": " + Num(clip.length).dump() +
                    ",\n \"loop\": " + Json(clip.loop).dump() + ",\n \"tracks\": [\n";
    auto track = [&s](const std::string& path, const char* property, const std::vector<Json>& keys, bool last) {
        s += "  {\"path\": " + Json(path).dump() + ", \"property\": \"" + property + "\", \"keys\": [\n";
        for (size_t i = 0; i < keys.size(); ++i) s += "   " + keys[i].dump() + (i + 1 < keys.size() ? ",\n" : "\n");
        s += std::string("  ]}") + (last ? "\n" : ",\n");
    };
    track(kBones[enemy::Hips].path, "localPosition", hips, false);
    for (int b = 0; b < BoneCount; ++b) track(kBones[b].path, "localRotation", rotations[b], b + 1 == BoneCount);
    s += " ]";
    if (!clip.events.empty()) {
        s += ",\n \"events\": [";
        for (size_t i = 0; i < clip.events.size(); ++i) {
            Json e{{"time", Num(clip.events[i].first)}, {"method", clip.events[i].second}};
            s += (i ? ", " : "") + e.dump();
        }
        s += "]";
    }
    return s + "\n}\n";
}

Json Condition(const char* parameter, const char* mode) { return Json{{"parameter", parameter}, {"mode", mode}}; }
Json Condition(const char* parameter, const char* mode, double threshold) {
    return Json{{"parameter", parameter}, {"mode", mode}, {"threshold", Num(threshold)}};
}
Json Transition(const char* from, const char* to, Json conditions) {
    return Json{{"from", from}, {"to", to}, {"conditions", std::move(conditions)}};
}
Json AfterClip(const char* from, const char* to) {
    return Json{{"from", from}, {"to", to}, {"hasExitTime", true}, {"exitTime", 1}};
}

std::string GraphText() {
    const Json parameters = Json::array({Json{{"name", "Magnitude"}, {"type", "float"}},
                                         Json{{"name", "Patrol"}, {"type", "bool"}},
                                         Json{{"name", "HitID"}, {"type", "int"}},
                                         Json{{"name", "HitPlayer"}, {"type", "trigger"}}});
    const Json states = Json::array({Json{{"name", "Idle"}, {"clip", "enemy_idle"}},
                                     Json{{"name", "Walk"}, {"clip", "enemy_walk"}},
                                     Json{{"name", "Run"}, {"clip", "enemy_run"}},
                                     Json{{"name", "LookAround"}, {"clip", "enemy_look_around"}},
                                     Json{{"name", "Attack"}, {"clip", "enemy_attack"}},
                                     Json{{"name", "AttackLow"}, {"clip", "enemy_attack_low"}},
                                     Json{{"name", "AttackOver"}, {"clip", "enemy_attack_over"}}});
    auto hit = [](int id) { return Json::array({Condition("HitPlayer", "If"), Condition("HitID", "Equals", id)}); };
    auto one = [](Json c) { return Json::array({std::move(c)}); };
    const Json transitions = Json::array({
        Transition("Any", "Attack", hit(0)),
        Transition("Any", "AttackLow", hit(1)),
        Transition("Any", "AttackOver", hit(2)),
        Transition("Idle", "LookAround", one(Condition("Patrol", "If"))),
        Transition("Idle", "Run", one(Condition("Magnitude", "Greater", kRunUp))),
        Transition("Idle", "Walk", one(Condition("Magnitude", "Greater", kWalk))),
        // Stopping at the last known point it looks round at once, even while it brakes.
        Transition("Walk", "LookAround", one(Condition("Patrol", "If"))),
        Transition("Walk", "Idle", one(Condition("Magnitude", "Less", kWalk))),
        Transition("Walk", "Run", one(Condition("Magnitude", "Greater", kRunUp))),
        Transition("Run", "LookAround", one(Condition("Patrol", "If"))),
        Transition("Run", "Idle", one(Condition("Magnitude", "Less", kWalk))),
        Transition("Run", "Walk", one(Condition("Magnitude", "Less", kRunDown))),
        Transition("LookAround", "Idle", one(Condition("Patrol", "IfNot"))),
        // The respawn keeps the animator's state: each attack ends standing.
        AfterClip("Attack", "Idle"),
        AfterClip("AttackLow", "Idle"),
        AfterClip("AttackOver", "Idle"),
    });
    auto lines = [](const Json& list) {
        std::string s;
        for (size_t i = 0; i < list.size(); ++i) s += "  " + list[i].dump() + (i + 1 < list.size() ? ",\n" : "\n");
        return s;
    };
    return "{\n \"name\": \"enemy\",\n \"parameters\": [\n" + lines(parameters) +
           " ],\n \"defaultState\": \"Idle\",\n \"ikPass\": true,\n \"states\": [\n" + lines(states) +
           " ],\n \"transitions\": [\n" + lines(transitions) + " ]\n}\n";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> BuildEnemyAnimations() {
    const ClipSpec clips[] = {
        Idle(),
        // Long slow strides: a metre a step, so at the easy 2 m/s the feet hardly slide.
        Locomotion("enemy_walk", 1.0, {30, 45, 6, -30, 10, -10, 23, 0.03, 4}),
        // Lurching forward with both arms reaching out.
        Locomotion("enemy_run", 0.64, {38, 75, 12, -80, 16, -20, 27, 0.06, 6}),
        LookAround(),
        AttackStanding(),
        AttackLow(),
        AttackOver(),
    };
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back("animators/enemy.json", GraphText());
    for (const ClipSpec& clip : clips) files.emplace_back("animations/" + clip.name + ".json", ClipText(clip));
    return files;
}

}  // namespace scenegen
