// PatrolForecast: where the enemy may be over the next seconds, as a player
// who has learned its round can tell. The enemy walks from one patrol
// waypoint to another chosen at random (never the one it stands at), at its
// walking pace, and waits a few seconds at each; it walks to every noise it
// hears and waits there too before it patrols on.
//
// From where the enemy is heard or seen, and how its way to each waypoint
// shortens while it walks, the forecast keeps the goals it may be walking
// to (every one that it nears at about its pace). It lays out each such
// walk, the wait at its end, then every walk from there to a next waypoint
// and the wait there; a standing enemy waits out its time, then sets off to
// any waypoint. At() gives one point per possible walk, so a way that none
// of them comes near is one the enemy cannot cross in that time.
//
// It reads nothing of the game: the waypoints, the pace, the wait and the
// way between two points (the navmesh's) are given, so it plans with what
// the scene shows and is tested with straight lines.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/Math.h"

namespace autoplay {

class PatrolForecast {
public:
    // The corners of a walk from one point to another, both ends included;
    // empty when there is no way.
    using PathFunction = std::function<std::vector<engine::Vec3>(const engine::Vec3&, const engine::Vec3&)>;

    PatrolForecast(std::vector<engine::Vec3> waypoints, float speed, float waitSeconds, PathFunction path);

    // The enemy heard or seen at `at` at time `now`, walking or standing.
    void Observe(double now, const engine::Vec3& at, bool walking);
    // A noise at `at`: the enemy walks there next (it drops its round for it).
    void Noise(double now, const engine::Vec3& at);
    // Forget what was known (both sides start again at their spawn points).
    void Reset();

    bool Known() const { return _known; }
    // A place the enemy may be at, and the way it faces there (zero: not known).
    struct Spot {
        engine::Vec3 at{0.0f};
        engine::Vec3 facing{0.0f};
    };
    // Where the enemy may be `seconds` after `now`: one spot per possible walk.
    std::vector<Spot> At(double now, float seconds) const;
    // The waypoints it may be walking to now (-1: the last noise).
    std::vector<int> Goals() const;

private:
    struct Walk {
        std::vector<engine::Vec3> corners;
        float length = 0.0f;
    };
    struct Goal {
        engine::Vec3 point{0.0f};
        int waypoint = -1;  // -1: a noise
        Walk walk;          // from where it was last observed
        float lastLength = 0.0f;
        double lastTime = 0.0;
        float rate = 0.0f;  // how fast its way there shortens (m/s)
        bool plausible = true;
    };

    Walk MakeWalk(const engine::Vec3& from, const engine::Vec3& to) const;
    const Walk& Leg(int from, int to) const;
    // The spot `distance` into the walk, facing along it.
    static Spot Along(const Walk& walk, float distance);
    static engine::Vec3 LastFacing(const Walk& walk);
    int WaypointAt(const engine::Vec3& point) const;
    // After the wait at `point` (waypoint `index`, -1 for none) that ends
    // `afterWait` seconds into the future... where it may be `seconds` in.
    void Onwards(const engine::Vec3& point, int index, float afterWait, float seconds,
                 const engine::Vec3& facing, std::vector<Spot>& out) const;
    void StartGoals(double now, const engine::Vec3& at, int standing);

    std::vector<engine::Vec3> _waypoints;
    float _speed;
    float _wait;
    PathFunction _path;
    mutable std::vector<std::vector<Walk>> _legs;  // between waypoints, made when first asked
    mutable std::vector<std::vector<bool>> _legMade;

    bool _known = false;
    double _seenAt = 0.0;  // time of the last observation
    engine::Vec3 _at{0.0f};
    bool _walking = false;
    engine::Vec3 _facing{0.0f};  // the way it last walked
    // Standing: since when, and where (a waypoint's index, or -1).
    double _standingSince = 0.0;
    int _standingAt = -1;
    std::vector<Walk> _fromHere;  // standing off the waypoints: the walks to each
    // Walking: the goals it may have, and the waypoint it came from.
    std::vector<Goal> _goals;
    int _cameFrom = -1;
    // Walks from a noise's point to each waypoint.
    std::vector<Walk> _fromNoise;
    engine::Vec3 _noisePoint{0.0f};
    bool _noiseGoal = false;
};

}  // namespace autoplay
