/*
 * Turns sightings and noises of an enemy into the spots it may occupy some seconds later. Observe
 * and Noise update the last position, its time and the candidate goals; At extrapolates from these
 * at a constant pace, handing over to Onwards once a walk or a wait is used up. The times passed
 * in must share one clock, since At measures from the last observation. Walks between waypoints
 * are cached, while walks from the enemy's own position are rebuilt as it moves.
 */
#include "app/autoplay/PatrolForecast.h"

#include <algorithm>

namespace autoplay {

using engine::Vec3;

namespace {

// A standing enemy this near a waypoint waits at it.
constexpr float kAtWaypoint = 1.5f;
// Seconds between two readings of how fast its ways shorten.
constexpr double kRateGap = 0.4;
// A goal stays plausible while its way shortens at this share of the pace.
constexpr float kNearingShare = 0.5f;

}  // namespace

// The pace is floored at 0.1 because At divides walk lengths by it.
PatrolForecast::PatrolForecast(std::vector<Vec3> waypoints, float speed, float waitSeconds, PathFunction path)
    : _waypoints(std::move(waypoints)), _speed(std::max(0.1f, speed)), _wait(std::max(0.0f, waitSeconds)),
      _path(std::move(path)) {
    _legs.assign(_waypoints.size(), std::vector<Walk>(_waypoints.size()));
    _legMade.assign(_waypoints.size(), std::vector<bool>(_waypoints.size(), false));
}

// The leg cache stays, as it depends only on the waypoints. At returns nothing until the next
// Observe sets _known.
void PatrolForecast::Reset() {
    _known = _walking = _noiseGoal = false;
    _goals.clear();
    _fromHere.clear();
    _standingAt = _cameFrom = -1;
}

PatrolForecast::Walk PatrolForecast::MakeWalk(const Vec3& from, const Vec3& to) const {
    Walk w;
    w.corners = _path ? _path(from, to) : std::vector<Vec3>{};
    if (w.corners.size() < 2) {
        // No way found: the straight line stands in, a little longer.
        w.corners = {from, to};
        // A 10 m gap is timed as 15 m; Along scales this back to the drawn line.
        w.length = glm::distance(from, to) * 1.5f;
        return w;
    }
    for (size_t i = 0; i + 1 < w.corners.size(); ++i) w.length += glm::distance(w.corners[i], w.corners[i + 1]);
    return w;
}

const PatrolForecast::Walk& PatrolForecast::Leg(int from, int to) const {
    if (!_legMade[size_t(from)][size_t(to)]) {
        _legs[size_t(from)][size_t(to)] = MakeWalk(_waypoints[size_t(from)], _waypoints[size_t(to)]);
        _legMade[size_t(from)][size_t(to)] = true;
    }
    return _legs[size_t(from)][size_t(to)];
}

// The spot `distance` into the walk, by its timed length (a straight
// stand-in is walked at its longer length).
PatrolForecast::Spot PatrolForecast::Along(const Walk& walk, float distance) {
    float drawn = 0.0f;
    for (size_t i = 0; i + 1 < walk.corners.size(); ++i) drawn += glm::distance(walk.corners[i], walk.corners[i + 1]);
    float left = walk.length > 1e-6f ? std::max(0.0f, distance) * drawn / walk.length : 0.0f;
    for (size_t i = 0; i + 1 < walk.corners.size(); ++i) {
        const Vec3 a = walk.corners[i], b = walk.corners[i + 1];
        const float part = glm::distance(a, b);
        if (left <= part && part > 1e-6f) return {glm::mix(a, b, left / part), (b - a) / part};
        left -= part;
    }
    return {walk.corners.back(), LastFacing(walk)};
}

Vec3 PatrolForecast::LastFacing(const Walk& walk) {
    for (size_t i = walk.corners.size(); i >= 2; --i) {
        const Vec3 d = walk.corners[i - 1] - walk.corners[i - 2];
        if (glm::length(d) > 1e-4f) return glm::normalize(d);
    }
    return Vec3(0.0f);
}

int PatrolForecast::WaypointAt(const Vec3& point) const {
    for (size_t i = 0; i < _waypoints.size(); ++i)
        if (glm::distance(point, _waypoints[i]) <= kAtWaypoint) return int(i);
    return -1;
}

void PatrolForecast::StartGoals(double now, const Vec3& at, int standing) {
    _goals.clear();
    auto add = [&](const Vec3& point, int waypoint) {
        Goal g;
        g.point = point;
        g.waypoint = waypoint;
        g.walk = MakeWalk(at, point);
        g.lastLength = g.walk.length;
        g.lastTime = now;
        _goals.push_back(std::move(g));
    };
    if (_noiseGoal) {
        add(_noisePoint, -1);
        return;
    }
    for (size_t i = 0; i < _waypoints.size(); ++i)
        if (int(i) != standing) add(_waypoints[i], int(i));
}

void PatrolForecast::Observe(double now, const Vec3& at, bool walking) {
    if (!walking) {
        // Repeated sightings of a still enemy must not restart its wait, so the start time moves
        // only on a first sighting, a stop after walking or a shift of over 1 m.
        if (!_known || _walking || glm::distance(at, _at) > 1.0f) {
            _standingSince = now;
            _standingAt = WaypointAt(at);
            _fromHere.clear();
            if (_standingAt < 0)
                for (const Vec3& w : _waypoints) _fromHere.push_back(MakeWalk(at, w));
            // Come to the noise: it waits there, then patrols on.
            if (_noiseGoal && glm::distance(at, _noisePoint) < 3.0f) _noiseGoal = false;
        }
        _goals.clear();
    } else if (!_known || !_walking || _goals.empty()) {
        // Setting off from a standstill rules out the waypoint just left; in other cases -1 leaves
        // every waypoint in.
        _cameFrom = _known && !_walking ? _standingAt : -1;
        StartGoals(now, at, _cameFrom);
    } else {
        bool any = false;
        for (Goal& g : _goals) {
            g.walk = MakeWalk(at, g.point);
            const double dt = now - g.lastTime;
            if (dt >= kRateGap) {
                const float rate = float((g.lastLength - g.walk.length) / dt);
                // The first reading is taken whole, later ones are averaged in by half. At pace 2,
                // readings of 2 then 0 give 1.0, still plausible; another 0 gives 0.5, under the
                // threshold of 1.0.
                g.rate = g.lastTime > 0.0 && g.rate != 0.0f ? 0.5f * g.rate + 0.5f * rate : rate;
                g.plausible = g.rate >= kNearingShare * _speed;
                g.lastLength = g.walk.length;
                g.lastTime = now;
            }
            any = any || g.plausible;
        }
        // It nears none of them (it follows something else): any may be next.
        if (!any)
            for (Goal& g : _goals) g.plausible = true;
    }
    // Needs the previous _at, so it runs before the update below; the 0.05 gate avoids normalizing
    // a near-zero step.
    if (walking && _known && glm::distance(at, _at) > 0.05f) _facing = glm::normalize(at - _at);
    _known = true;
    _walking = walking;
    _at = at;
    _seenAt = now;
}

void PatrolForecast::Noise(double now, const Vec3& at) {
    _noiseGoal = true;
    _noisePoint = at;
    _fromNoise.clear();
    for (const Vec3& w : _waypoints) _fromNoise.push_back(MakeWalk(at, w));
    if (!_known) return;
    // It sets off for the noise from where it was last known.
    _walking = true;
    // Counts at most half a second as already walked: if last seen 10 s ago, At(now, 0) puts it
    // 0.5 s along the new walk, not 10.
    _seenAt = std::max(_seenAt, now - 0.5);
    StartGoals(now, _at, -1);
}

void PatrolForecast::Onwards(const Vec3& point, int index, float departAt, float seconds, const Vec3& facing,
                             std::vector<Spot>& out) const {
    if (seconds <= departAt) {
        out.push_back({point, facing});
        return;
    }
    const float walked = (seconds - departAt) * _speed;
    const bool fromNoise = index < 0 && !_fromNoise.empty() && glm::distance(point, _noisePoint) < 0.5f;
    const bool fromHere = index < 0 && !fromNoise && _fromHere.size() == _waypoints.size();
    for (size_t j = 0; j < _waypoints.size(); ++j) {
        if (int(j) == index) continue;
        // Declared outside the branches so that the pointer to it stays valid until the spot is
        // computed.
        Walk made;
        const Walk* walk = nullptr;
        if (index >= 0) walk = &Leg(index, int(j));
        else if (fromNoise) walk = &_fromNoise[j];
        else if (fromHere) walk = &_fromHere[j];
        else walk = &(made = MakeWalk(point, _waypoints[j]));
        // Past the end of this leg the spot stays at its waypoint; no further walk is laid out.
        out.push_back(walked < walk->length ? Along(*walk, walked) : Spot{_waypoints[j], LastFacing(*walk)});
    }
}

std::vector<PatrolForecast::Spot> PatrolForecast::At(double now, float seconds) const {
    std::vector<Spot> out;
    if (!_known) return out;
    const float t = float(now - _seenAt) + std::max(0.0f, seconds);
    if (!_walking) {
        // Both the remaining wait and t count from _seenAt. With a wait of 5, standing since 10
        // and seen at 12, 3 s remain; asked at 13 for 4 s ahead, t is 5, so it has walked for 2 s.
        const float left = std::max(0.0f, _wait - float(_seenAt - _standingSince));
        Onwards(_at, _standingAt, left, t, _facing, out);
        return out;
    }
    for (const Goal& g : _goals) {
        if (!g.plausible) continue;
        const float walked = t * _speed;
        // A 6 m walk at pace 2 with a wait of 3 departs again at 6 s, so t = 8 lies 4 m into each
        // onward leg.
        if (walked < g.walk.length) out.push_back(Along(g.walk, walked));
        else Onwards(g.point, g.waypoint, g.walk.length / _speed + _wait, t, LastFacing(g.walk), out);
    }
    return out;
}

std::vector<int> PatrolForecast::Goals() const {
    std::vector<int> out;
    if (_walking)
        for (const Goal& g : _goals)
            if (g.plausible) out.push_back(g.waypoint);
    return out;
}

}  // namespace autoplay
