// The particles of one emission of one layer: a camera-facing billboard burst or a
// streak burst, the one family with virtual operations. A step writes each live
// particle as a textured quad into the shared vertex array and advances it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "assets/texture_manager.h"
#include "models/maths.h"
#include "scene/particle_system.h"
#include "scene/random_generator.h"

namespace veldmoor {

struct Particle {
    Vec3 position;
    float size = 0.0f;   // billboard half-size, or streak front length
    float width = 0.0f;  // streak half-width
    float back = 0.0f;   // streak back length
    Vec3 velocity;
    Vec3 direction;      // streak direction
    float reserved = 0.0f;
    Vec3 sizeRate;
    float alphaRate = 0.0f;
    float alphaPeak = 0.0f;
    std::int32_t alphaDirection = 1;  // +1 while fading in, -1 once the peak was reached
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 0.0f;
    float unused = 0.0f;
    float gravity = 0.0f;
    bool alive = false;
};

// One vertex of the particle array: position, colour RGBA, texture coordinate.
struct ParticleVertex {
    float position[3];
    float colour[4];
    float texCoord[2];
};
static_assert(sizeof(ParticleVertex) == 36, "the particle arrays are drawn with a 36-byte stride");

// What one step writes into and with. The camera vectors lag one frame: the previous
// draw took them from its model-view matrix (all zero before the first draw).
struct ParticleStep {
    std::span<ParticleVertex> vertices;  // never written past its end
    std::int32_t vertexCounter = 0;      // vertices written so far in this step
    float stepDelta = 1.5f;
    Vec3 right;          // camera right in world space
    Vec3 up;             // camera up in world space
    Vec3 forward;        // viewing direction, normalise(up x right)
    Vec3 rightPlusUp;    // billboard corner sums
    Vec3 rightMinusUp;
};

// rnd(v): 0 when v truncated to an integer n is 0, otherwise the next random value
// modulo n (never negative). Values beyond the int range are clamped first.
int rnd(float v, RandomGenerator& random);

class ParticleBurst {
public:
    // The most particles one burst holds: as many quads as the vertex array can take.
    static constexpr std::int32_t maxParticles = 25000;

    virtual ~ParticleBurst() = default;

    // Writes the quads of the live particles (from their state before the step) at
    // step.vertexCounter, as far as they fit, and advances them by step.stepDelta;
    // sets firstVertex, vertexCount and aliveCount.
    virtual void update(ParticleStep& step) = 0;
    // Fills the particles from layer: the billboard rule (offsets and velocities turned
    // by the burst rotation). position and rotation must be set first.
    virtual void spawn(const ParticleLayer& layer, Vec3 cameraPosition, RandomGenerator& random);

    std::vector<Particle> particles;
    std::int32_t particleCount = 0;
    std::int32_t aliveCount = 0;   // live particles after the last step (all of them after spawn)
    Vec3 position;
    Quat rotation;
    bool radial = false;
    std::uint32_t srcBlend = 0;    // GL blend factors
    std::uint32_t dstBlend = 0;
    std::int32_t firstVertex = 0;  // this burst's range in the vertex array after the last step
    std::int32_t vertexCount = 0;
    TextureId texture = 0;

protected:
    // The part both kinds share, before the particles: count (capped at maxParticles),
    // aliveCount, blend factors and texture from layer, the particles allocated. Returns
    // the pull towards the camera, computed once per burst.
    Vec3 beginSpawn(const ParticleLayer& layer, Vec3 cameraPosition);
    // The shared part of one particle: alpha, size and rates; returns its start offset
    // within spawnBox.
    static Vec3 spawnCommon(Particle& particle, const ParticleLayer& layer, RandomGenerator& random);
};

// Kind 0: a square facing the camera.
class BillboardBurst final : public ParticleBurst {
public:
    void update(ParticleStep& step) override;
};

// Kind 1: a quad stretched along the particle's direction.
class StreakBurst final : public ParticleBurst {
public:
    void update(ParticleStep& step) override;
    // The streak rule: offsets not rotated, direction fixed, radial or random, speed
    // along the direction, no gravity.
    void spawn(const ParticleLayer& layer, Vec3 cameraPosition, RandomGenerator& random) override;
};

}  // namespace veldmoor
