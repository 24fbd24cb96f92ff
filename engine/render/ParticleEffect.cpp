/*
 * Simulates a simple particle emitter on the CPU and hands its live particles over as billboards.
 * Update drives Simulate, which ages and moves existing particles, drops expired ones and then
 * works out how many new ones are due; Play's burst and that steady emission both go through Emit,
 * which enforces the particle cap. AppendBillboards only reads the result. The random state must
 * be nonzero before the first emission, so both Awake and Play see to it.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void ParticleEffect::Reflect(TypeBuilder<ParticleEffect>& t) {
    t.Field("playOnAwake", &ParticleEffect::playOnAwake);
    t.Field("looping", &ParticleEffect::looping);
    t.Field("duration", &ParticleEffect::duration);
    t.Field("emissionRate", &ParticleEffect::emissionRate);
    t.Field("burstCount", &ParticleEffect::burstCount);
    t.Field("maxParticles", &ParticleEffect::maxParticles);
    t.Field("lifetime", &ParticleEffect::lifetime);
    t.Field("startSpeed", &ParticleEffect::startSpeed);
    t.Field("spreadAngle", &ParticleEffect::spreadAngle);
    t.Field("startSize", &ParticleEffect::startSize);
    t.Field("endSize", &ParticleEffect::endSize);
    t.Field("startColor", &ParticleEffect::startColor);
    t.Field("endColor", &ParticleEffect::endColor);
    t.Field("gravityModifier", &ParticleEffect::gravityModifier);
    t.Field("destroyWhenFinished", &ParticleEffect::destroyWhenFinished);
    t.Method("Play", &ParticleEffect::Play);
}

void ParticleEffect::Awake() {
    // The low bit is forced on because NextRandom's shifts and xors would turn a zero state into
    // zero forever.
    _random = static_cast<uint32_t>(InstanceId() * 2654435761u) | 1u;
    if (playOnAwake) Play();
}

void ParticleEffect::Update() {
    Simulate(Time().DeltaTime());
    if (destroyWhenFinished && !IsAlive()) GetRuntime().Destroy(&Owner());
}

void ParticleEffect::Play() {
    // Covers a Play that comes before Awake has seeded the state.
    if (_random == 0) _random = static_cast<uint32_t>(InstanceId() * 2654435761u) | 1u;
    _playing = true;
    _playTime = 0.0f;
    _emitDebt = 0.0f;
    Emit(burstCount);
}

void ParticleEffect::Stop(bool clear) {
    _playing = false;
    if (clear) Clear();
}

float ParticleEffect::NextRandom() {
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    // The low 24 bits fit a float exactly, so the result runs from 0 to 1 with both ends possible.
    return static_cast<float>(_random & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

void ParticleEffect::Emit(int count) {
    const SceneTransform& t = Transform();
    const Vec3 origin = t.Position();
    const Quat rotation = t.Rotation();
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        // A direction inside the cone around forward.
        const float tilt = (spreadAngle * 0.5f) * std::sqrt(NextRandom());
        const float around = 360.0f * NextRandom();
        const Quat turn = math::AngleAxis(around, math::Forward) * math::AngleAxis(tilt, math::Right);
        const Vec3 direction = rotation * (turn * math::Forward);
        // The floor on life keeps the age / life division in AppendBillboards defined when
        // lifetime is zero or negative.
        _particles.push_back({origin, direction * startSpeed, 0.0f, std::max(lifetime, 0.001f)});
    }
}

void ParticleEffect::Simulate(float dt) {
    if (dt <= 0.0f) return;
    const Vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, so their places under maxParticles are free for this
    // step's new ones.
    _particles.erase(std::remove_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.age >= p.life; }),
                     _particles.end());
    if (!_playing) return;
    // Emission stops at the end of the duration unless looping.
    float emitTime = dt;
    // With duration 1 and 0.99 s played, a 0.016 s step emits for only the last 0.01 s.
    if (!looping) emitTime = std::max(0.0f, std::min(dt, duration - _playTime));
    _playTime += dt;
    // The fraction of a particle is carried over: at 20 per second and 0.016 s steps the debt
    // grows by 0.32, so the fourth step reaches 1.28, emits one and keeps 0.28.
    _emitDebt += emitTime * std::max(emissionRate, 0.0f);
    const int n = static_cast<int>(_emitDebt);
    _emitDebt -= static_cast<float>(n);
    Emit(n);
    if (!looping && _playTime >= duration) _playing = false;
}

void ParticleEffect::AppendBillboards(std::vector<ParticleBillboard>& out, int layer) const {
    for (const Particle& p : _particles) {
        const float f = std::clamp(p.age / p.life, 0.0f, 1.0f);
        ParticleBillboard b;
        b.position = p.position;
        b.size = math::LerpUnclamped(startSize, endSize, f);
        b.color = Color{math::LerpUnclamped(startColor.r, endColor.r, f), math::LerpUnclamped(startColor.g, endColor.g, f),
                        math::LerpUnclamped(startColor.b, endColor.b, f), math::LerpUnclamped(startColor.a, endColor.a, f)};
        b.layer = layer;
        out.push_back(b);
    }
}

}  // namespace engine
