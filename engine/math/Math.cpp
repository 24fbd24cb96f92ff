/*
 * Stateless scalar, vector and rotation maths, where degenerate input mostly yields a defined
 * result such as zero or the identity instead of NaN. The clamped interpolations limit t and hand
 * over to their unclamped twins, except the quaternion Lerp, which blends by itself. The rotation
 * code rests on two facts: q and -q are the same rotation, and a quaternion dot product gives the
 * cosine of half the angle between two rotations.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::math {

// AngleAxis and LookRotation compare the result with an exact zero vector to detect a useless
// direction, so short input must keep giving exact zeros.
Vec3 Normalize(const Vec3& v) {
    const float len = glm::length(v);
    return len < NormalizeEpsilon ? Vec3(0.0f) : v / len;
}

Vec2 Normalize(const Vec2& v) {
    const float len = glm::length(v);
    return len < NormalizeEpsilon ? Vec2(0.0f) : v / len;
}

float Angle(const Vec3& a, const Vec3& b) {
    // Doubles keep the product of two squared lengths from overflowing or vanishing as it could in
    // float.
    const double denom = std::sqrt(double(glm::dot(a, a)) * double(glm::dot(b, b)));
    if (denom < 1e-15) return 0.0f;
    const double d = std::clamp(double(glm::dot(a, b)) / denom, -1.0, 1.0);
    return float(std::acos(d) * 180.0 / 3.14159265358979323846);
}

float Angle(const Quat& a, const Quat& b) {
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // Rotations less than about 0.16 degrees apart report exactly 0, which RotateTowards relies
    // on.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Rad2Deg;
}

bool Approximately(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

bool Approximately(float a, float b) {
    const float eps = std::numeric_limits<float>::epsilon();
    // The relative term takes over once a magnitude passes about 0.95; below that the fixed 8
    // epsilon applies, so values near zero can still match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), eps * 8.0f);
}

bool Approximately(const Quat& a, const Quat& b) {
    return std::fabs(glm::dot(a, b)) > 1.0f - 1e-6f;
}

float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float Repeat(float t, float length) {
    // floor, unlike truncation, wraps negatives upwards: t = -30 with length 360 gives 330. The
    // clamp absorbs rounding error.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// From 350 to 10 the raw -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes -20. Exactly
// half a turn stays +180.
float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float MoveTowards(float a, float b, float maxDelta) {
    if (std::fabs(b - a) <= maxDelta) return b;
    return a + (b > a ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& a, const Vec3& b, float maxDelta) {
    const Vec3 d = b - a;
    const float len = glm::length(d);
    // The zero test matters for a negative maxDelta, where equal points would otherwise divide
    // zero by zero.
    if (len <= maxDelta || len == 0.0f) return b;
    return a + d / len * maxDelta;
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    const Vec3 n = Normalize(axis);
    if (n == Vec3(0.0f)) return Identity();
    return glm::angleAxis(degrees * Deg2Rad, n);
}

Quat FromEuler(const Vec3& degrees) {
    const Quat yaw = glm::angleAxis(degrees.y * Deg2Rad, Up);
    const Quat pitch = glm::angleAxis(degrees.x * Deg2Rad, Right);
    const Quat roll = glm::angleAxis(degrees.z * Deg2Rad, Forward);
    return yaw * pitch * roll;
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // Adding 360 to a tiny negative can round to 360 itself, which must become 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 ToEuler(const Quat& qIn) {
    // Decompose R = Ry(yaw) * Rx(pitch) * Rz(roll).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm is column-major: m[col][row]. R[1][2] (row 1, col 2) = -sin(pitch).
    const float r12 = m[2][1];
    const float sinPitch = Clamp(-r12, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // Both atan2 calls take arguments scaled by cos(pitch), which fade into noise within about 0.8
    // degrees of vertical.
    if (std::fabs(sinPitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);   // R[0][2], R[2][2]
        roll = std::atan2(m[0][1], m[1][1]);  // R[1][0], R[1][1]
    } else {
        // Gimbal lock: put all of the remaining turn into yaw.
        roll = 0.0f;
        // At pitch 90 only yaw minus roll can be recovered: yaw 50 with roll 20 reads back as yaw
        // 30, roll 0.
        yaw = std::atan2(-m[0][2], m[0][0]);  // -R[2][0], R[0][0]
    }
    return Vec3(Wrap360(pitch * Rad2Deg), Wrap360(yaw * Rad2Deg), Wrap360(roll * Rad2Deg));
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    const Vec3 f = Normalize(forwardIn);
    if (f == Vec3(0.0f)) return Identity();
    Vec3 r = glm::cross(upIn, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Forward is parallel to up: any perpendicular up will do.
        r = glm::cross(Up, f);
        // World up fails too when forward is vertical. Looking along +Y then gives right -X and up
        // +Z.
        if (glm::dot(r, r) < 1e-12f) r = glm::cross(Forward, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;  // columns: the images of right, up, forward
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quat SlerpUnclamped(const Quat& a, const Quat& bIn, float t) {
    Quat b = bIn;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {
        // Negating b keeps its rotation but selects the shorter arc.
        b = -b;
        cosTheta = -cosTheta;
    }
    // Nearly equal rotations make sin(theta) approach zero, so a normalised linear blend replaces
    // the division below.
    if (cosTheta > 1.0f - 1e-6f) {
        return glm::normalize(Quat(glm::mix(a.w, b.w, t), glm::mix(a.x, b.x, t),
                                   glm::mix(a.y, b.y, t), glm::mix(a.z, b.z, t)));
    }
    const float theta = std::acos(cosTheta);
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return glm::normalize(Quat(wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y,
                               wa * a.z + wb * b.z));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat Lerp(const Quat& a, const Quat& bIn, float t) {
    t = Clamp01(t);
    const Quat b = glm::dot(a, bIn) < 0.0f ? -bIn : bIn;
    return glm::normalize(Quat(glm::mix(a.w, b.w, t), glm::mix(a.x, b.x, t), glm::mix(a.y, b.y, t),
                               glm::mix(a.z, b.z, t)));
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and maxDegrees 30, t is 1/3.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

// Points are scaled first, then rotated, then moved: (1, 0, 0) with scale 2, yaw 90 and position
// (5, 0, 0) lands on (5, 0, -2).
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 m = glm::translate(Mat4(1.0f), position);
    m = m * glm::mat4_cast(rotation);
    return glm::scale(m, scale);
}

}  // namespace engine::math
