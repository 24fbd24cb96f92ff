// ParticleEffect: a simple emitter of camera-facing billboard particles (dust,
// sparks, a puff when a wall breaks). Particles live in world space: moving
// the emitter leaves the ones already emitted behind.
//
// Playing: `burstCount` particles at once when it starts, then `emissionRate`
// per second for `duration` seconds (forever when `looping`). Each particle
// leaves from the object's position along its forward, turned by a random
// angle of up to spreadAngle / 2, at startSpeed m/s; falls with
// gravityModifier x 9.81 m/s^2; lives `lifetime` seconds, its size and colour
// blended from start to end over its life. An effect made from a template
// with destroyWhenFinished removes its object once it stopped and its last
// particle died. Simulation runs in scaled time (it freezes while paused).
// The random spread is the effect's own sequence, so effects never disturb
// the game's seeded random numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/RenderFrame.h"

namespace engine {

template <typename T> class TypeBuilder;

class ParticleEffect : public Component {
public:
    bool playOnAwake = true;
    bool looping = false;
    float duration = 1.0f;
    float emissionRate = 20.0f;
    int burstCount = 0;
    int maxParticles = 200;
    float lifetime = 1.0f;
    float startSpeed = 1.0f;
    float spreadAngle = 30.0f;
    float startSize = 0.1f;
    float endSize = 0.1f;
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float gravityModifier = 0.0f;
    bool destroyWhenFinished = false;

    const char* TypeName() const override { return "ParticleEffect"; }
    static void Reflect(TypeBuilder<ParticleEffect>& t);

    // Starts (or restarts) emitting; existing particles stay.
    void Play();
    // Stops emitting; with clear the particles vanish too.
    void Stop(bool clear = false);
    void Clear() { _particles.clear(); }
    // Emits `count` particles now (up to maxParticles alive).
    void Emit(int count);
    bool IsPlaying() const { return _playing; }
    // Playing, or particles still alive.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }

    // Advances every particle and the emission by `dt` seconds (Update does
    // this with the frame's scaled delta).
    void Simulate(float dt);
    // Appends the live particles as billboards on `layer`.
    void AppendBillboards(std::vector<ParticleBillboard>& out, int layer) const;

protected:
    void Awake() override;
    void Update() override;

private:
    struct Particle {
        Vec3 position, velocity;
        float age, life;
    };
    float NextRandom();  // 0..1

    std::vector<Particle> _particles;
    bool _playing = false;
    float _playTime = 0.0f;
    float _emitDebt = 0.0f;
    uint32_t _random = 0;
};

}  // namespace engine
