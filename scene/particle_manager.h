// The particle manager: the system cache, the bursts grouped into texture buckets, the
// fixed-step schedule and the one vertex array all particles are written into and drawn
// from. Emission comes from visible emitter markers; the frame loop steps and draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "models/marker_node.h"
#include "models/maths.h"
#include "scene/particle_bucket.h"
#include "scene/particle_burst.h"
#include "scene/particle_system_cache.h"
#include "scene/random_generator.h"

namespace veldmoor {

struct ParticleManager {
    static constexpr std::int32_t vertexCapacity = 100000;  // size of the vertex array
    static constexpr std::int32_t emissionLimit = 80000;    // no emission at or above this
    static constexpr float fixedStep = 1.5f;                // ticks per step on fast machines
    static constexpr float emitterRadius = 175.0f;          // view test radius of emitters

    // files opens "Particles/<name>.bin" (the archive's openFile); textures resolves
    // "Sprites/<name>" (the texture manager's getTexture with -1). Every vertex colour
    // starts white and opaque.
    ParticleManager(ParticleFileSource files, ParticleTextureSource textures);

    // One burst per layer of the system named marker.nameSuffix, at the marker's
    // worldPosition and rotation, only on step frames (stepAccumulator exactly 0) and
    // while the vertices of the last step plus those of the particles born since stay
    // below emissionLimit. cameraPosition aims the viewer pull; random draws the starts.
    void emit(const MarkerNode& marker, Vec3 cameraPosition, RandomGenerator& random);

    // Advances the schedule by delta: steps by delta when it exceeds fixedStep, else by
    // fixedStep on the frames where the accumulator is 0; other frames redraw the last step.
    void updateParticles(float delta);

    // One step of every bucket: deletes the bursts found empty, writes the quads of the
    // rest into the vertex array (never past it) and advances them by stepDelta.
    void stepAll();

    // Draws every bucket with quads (one glDrawArrays each, blend factors of its first
    // burst), depth writes off, no fog; takes the camera vectors for the next step from
    // the current model-view matrix. Leaves blending off, depth writes on and the three
    // client arrays disabled. Needs the current GL context.
    void drawParticles();

    // Takes the camera's right, up and viewing direction (and the billboard corner sums)
    // from a column-major model-view matrix, for the next step.
    void setCameraVectors(const float modelView[16]);

    // The system named name, loaded on first use.
    const ParticleSystem& systemFor(const std::string& name);

    // Live particles over all bursts after the last step (for frame counters).
    std::int32_t liveParticles() const;

    ParticleFileSource files;
    ParticleTextureSource textures;
    ParticleSystemCache cache;
    std::vector<TextureBucket> buckets;  // creation order, at most one per texture
    float stepAccumulator = 0.0f;
    float stepDelta = fixedStep;          // the step used by the current update
    std::vector<ParticleVertex> vertices;  // vertexCapacity entries, never reallocated
    std::int32_t vertexCounter = 0;        // vertices written by the last step
    std::int32_t pendingVertices = 0;      // four per particle born since the last step
    Vec3 cameraRight;                      // zero before the first draw
    Vec3 cameraUp;
    Vec3 cameraForward;
};

}  // namespace veldmoor
