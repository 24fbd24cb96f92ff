// TweenTrack: the part of a tween that reads and writes one value of its
// target. The manager only deals with time; a track turns progress into a
// value. Internal to engine/tween.
#pragma once

#include <cmath>
#include <functional>
#include <utility>

#include "engine/math/Math.h"

namespace engine::detail {

class TweenTrack {
public:
    virtual ~TweenTrack() = default;
    // Reads the start value from the target (once, when the tween starts).
    virtual void Capture() = 0;
    // Writes the value at eased progress `eased` (linear progress `linear`).
    virtual void Apply(float eased, float linear) = 0;
    // Writes the exact end value.
    virtual void ApplyEnd() = 0;
    // Writes the captured start value again (restart).
    virtual void ApplyStart() = 0;
};

inline float Interpolate(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Interpolate(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
inline Vec3 Interpolate(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Vec4 Interpolate(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }
inline Color Interpolate(const Color& a, const Color& b, float t) {
    return {Interpolate(a.r, b.r, t), Interpolate(a.g, b.g, t), Interpolate(a.b, b.b, t), Interpolate(a.a, b.a, t)};
}

// From the value read at start to a fixed end value.
template <typename T>
class ValueTrack final : public TweenTrack {
public:
    ValueTrack(std::function<T()> get, std::function<void(T)> set, T end)
        : _get(std::move(get)), _set(std::move(set)), _end(end) {}
    void Capture() override { _start = _get(); }
    void Apply(float eased, float) override { _set(Interpolate(_start, _end, eased)); }
    void ApplyEnd() override { _set(_end); }
    void ApplyStart() override { _set(_start); }

private:
    std::function<T()> _get;
    std::function<void(T)> _set;
    T _start{};
    T _end;
};

// A rotation the shortest way: spherical interpolation between the start and
// end orientations (a turn of at most 180 degrees).
class ShortestRotationTrack final : public TweenTrack {
public:
    ShortestRotationTrack(std::function<Quat()> get, std::function<void(Quat)> set, Quat end)
        : _get(std::move(get)), _set(std::move(set)), _end(end) {}
    void Capture() override { _start = _get(); }
    void Apply(float eased, float) override { _set(math::SlerpUnclamped(_start, _end, eased)); }
    void ApplyEnd() override { _set(_end); }
    void ApplyStart() override { _set(_start); }

private:
    std::function<Quat()> _get;
    std::function<void(Quat)> _set;
    Quat _start = math::Identity();
    Quat _end;
};

// A rotation taken literally: the Euler angles read at start (each 0..360)
// move linearly to the end angles, so 0 -> 360 is one real turn and
// 0 -> 270 turns three quarters the positive way.
class FullRotationTrack final : public TweenTrack {
public:
    FullRotationTrack(std::function<Quat()> get, std::function<void(Quat)> set, Vec3 endEuler)
        : _get(std::move(get)), _set(std::move(set)), _end(endEuler) {}
    void Capture() override { _start = math::ToEuler(_get()); }
    void Apply(float eased, float) override { _set(math::FromEuler(Interpolate(_start, _end, eased))); }
    void ApplyEnd() override { _set(math::FromEuler(_end)); }
    void ApplyStart() override { _set(math::FromEuler(_start)); }

private:
    std::function<Quat()> _get;
    std::function<void(Quat)> _set;
    Vec3 _start{0.0f};
    Vec3 _end;
};

// A punch: the value swings out towards start + punch, oscillates about the
// start while the swing decays linearly, and ends exactly at the start.
// Elasticity scales the swings to the opposite side (0: never past the
// start, 1: as far as towards the punch).
template <typename T>
class PunchTrack final : public TweenTrack {
public:
    PunchTrack(std::function<T()> get, std::function<void(T)> set, T punch, int vibrato, float elasticity,
               bool snapping)
        : _get(std::move(get)),
          _set(std::move(set)),
          _punch(punch),
          _vibrato(vibrato < 0 ? 0 : vibrato),
          _elasticity(elasticity < 0.0f ? 0.0f : (elasticity > 1.0f ? 1.0f : elasticity)),
          _snapping(snapping) {}
    void Capture() override { _start = _get(); }
    void Apply(float eased, float) override {
        // Half a swing out, then `vibrato` full vibrations.
        float wave = std::sin(eased * math::Pi * float(2 * _vibrato + 1));
        if (wave < 0.0f) wave *= _elasticity;
        T v = _start + _punch * ((1.0f - eased) * wave);
        if (_snapping) v = glm::round(v);
        _set(v);
    }
    void ApplyEnd() override { _set(_start); }
    void ApplyStart() override { _set(_start); }

private:
    std::function<T()> _get;
    std::function<void(T)> _set;
    T _start{};
    T _punch;
    int _vibrato;
    float _elasticity;
    bool _snapping;
};

}  // namespace engine::detail
