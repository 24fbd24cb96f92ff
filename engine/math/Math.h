// Vectors, quaternions and the rotation helpers the game names.
//
// Coordinate convention (used everywhere in the engine and the game):
//   +X is right, +Y is up, +Z is forward. An object's forward is its rotation
//   applied to (0, 0, 1), right to (1, 0, 0), up to (0, 1, 0).
//   A positive angle about X pitches forward downwards, a positive angle about
//   Y turns forward towards the right (yaw), a positive angle about Z rolls.
//   The renderer mirrors Z when it builds its view matrix; nothing else cares.
//
// Euler angles are in degrees and applied in the order Z, then X, then Y
// (roll, pitch, yaw): q = yaw * pitch * roll. Reading Euler angles back gives
// each component in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// An RGBA colour with components in 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const Color&) const = default;
};

namespace math {

constexpr float Pi = 3.14159265358979323846f;
constexpr float Deg2Rad = Pi / 180.0f;
constexpr float Rad2Deg = 180.0f / Pi;
// Vectors shorter than this normalise to zero.
constexpr float NormalizeEpsilon = 0.00001f;

inline const Vec3 Forward{0.0f, 0.0f, 1.0f};
inline const Vec3 Right{1.0f, 0.0f, 0.0f};
inline const Vec3 Up{0.0f, 1.0f, 0.0f};

// The identity rotation (w = 1).
inline Quat Identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// v / |v|, or the zero vector when |v| < 0.00001.
Vec3 Normalize(const Vec3& v);
Vec2 Normalize(const Vec2& v);

// Angle between two directions in degrees, 0..180. Returns 0 when the product
// of their lengths is below 1e-15 (one of them is practically zero).
float Angle(const Vec3& a, const Vec3& b);
// Angle between two rotations in degrees, 0..180.
float Angle(const Quat& a, const Quat& b);

// Vectors are approximately equal when the squared length of their
// difference is below 1e-10.
bool Approximately(const Vec3& a, const Vec3& b);
// Floats are approximately equal when |a - b| < max(1e-6 * max(|a|, |b|), 8 * float epsilon).
bool Approximately(float a, float b);
// Rotations are approximately equal when |dot| > 1 - 1e-6.
bool Approximately(const Quat& a, const Quat& b);

float Lerp(float a, float b, float t);            // t clamped to 0..1
float LerpUnclamped(float a, float b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);  // t clamped to 0..1
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t);
float InverseLerp(float a, float b, float v);      // 0 when a == b
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Repeat(float t, float length);               // t wrapped into [0, length)
// Smallest signed difference from angle a to angle b, in degrees, -180..180.
float DeltaAngle(float a, float b);
// Moves a towards b by at most maxDelta.
float MoveTowards(float a, float b, float maxDelta);
Vec3 MoveTowards(const Vec3& a, const Vec3& b, float maxDelta);

// Rotation from Euler angles in degrees (order Z, X, Y; see above).
Quat FromEuler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), such that FromEuler gives q back.
Vec3 ToEuler(const Quat& q);
// Rotation of `degrees` about `axis` (normalised here).
Quat AngleAxis(float degrees, const Vec3& axis);

// Rotation whose forward is `forward` and whose up is as close to `up` as
// possible. A zero forward gives the identity; a forward parallel to `up`
// keeps forward exact and picks a perpendicular up.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up);

// Rotates `from` towards `to` by at most `maxDegrees` degrees along the
// shortest arc. If the angle between them is 0 the result is `to`; otherwise
// the result is the spherical interpolation from `from` to `to` at
// min(1, maxDegrees / angle). A negative maxDegrees rotates away.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

// Spherical interpolation along the shortest arc; t clamped to 0..1.
Quat Slerp(const Quat& a, const Quat& b, float t);
// Linear interpolation of the components along the shortest arc,
// normalised; t clamped to 0..1. Cheaper than Slerp and the same at the
// ends, but not at constant angular speed in between.
Quat Lerp(const Quat& a, const Quat& b, float t);
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);

// Translation * rotation * scale.
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);

}  // namespace math
}  // namespace engine
