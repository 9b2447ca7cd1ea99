// Emission into texture buckets, the fixed-step schedule and the step over all bursts.
#include "scene/particle_manager.h"

#include <memory>

namespace veldmoor {
namespace {

Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

}  // namespace

ParticleManager::ParticleManager(ParticleFileSource fileSource, ParticleTextureSource textureSource)
    : files(std::move(fileSource)), textures(std::move(textureSource)), vertices(vertexCapacity) {
    for (ParticleVertex& v : vertices) v = ParticleVertex{{0, 0, 0}, {1, 1, 1, 1}, {0, 0}};
}

const ParticleSystem& ParticleManager::systemFor(const std::string& name) {
    return cache.systemFor(name, files, textures);
}

void ParticleManager::emit(const MarkerNode& marker, Vec3 cameraPosition, RandomGenerator& random) {
    // The exact comparison works because updateParticles assigns a literal 0 instead of counting
    // down to it.
    if (stepAccumulator != 0.0f) return;
    // Bursts born since the last step count too, so a crowd of emitters in one frame
    // cannot push the next step far past the limit.
    if (static_cast<std::int64_t>(vertexCounter) + pendingVertices >= emissionLimit) return;
    const ParticleSystem& system = systemFor(marker.nameSuffix);
    for (const ParticleLayer& layer : system.layers) {
        std::unique_ptr<ParticleBurst> burst;
        if (layer.kind == particleKindStreak) {
            burst = std::make_unique<StreakBurst>();
        } else {
            burst = std::make_unique<BillboardBurst>();
        }
        burst->position = marker.worldPosition;
        burst->rotation = marker.rotation;
        burst->spawn(layer, cameraPosition, random);
        // The limit is tested once per emission, not per layer, so the total can pass it;
        // writeQuad then drops the quads that no longer fit.
        pendingVertices += 4 * burst->particleCount;
        TextureBucket* bucket = nullptr;
        for (TextureBucket& b : buckets) {
            if (b.texture == burst->texture) {
                bucket = &b;
                break;
            }
        }
        if (!bucket) {
            buckets.emplace_back();
            bucket = &buckets.back();
            bucket->texture = burst->texture;
        }
        bucket->bursts.push_back(std::move(burst));
    }
}

// With delta 0.5 the step falls on the first frame, the accumulator runs 0.5, 1.0, 1.5 and then
// 2.0, which resets it, so the fifth frame steps again. A delta above fixedStep also ends in a
// reset, which leaves emission open after each such frame.
void ParticleManager::updateParticles(float delta) {
    if (delta > fixedStep) {
        stepDelta = delta;
        stepAll();
    } else if (stepAccumulator == 0.0f) {
        stepDelta = fixedStep;
        stepAll();
    }
    stepAccumulator += delta;
    if (stepAccumulator > fixedStep) stepAccumulator = 0.0f;
}

void ParticleManager::stepAll() {
    ParticleStep step;
    step.vertices = vertices;
    step.vertexCounter = 0;
    step.stepDelta = stepDelta;
    step.right = cameraRight;
    step.up = cameraUp;
    step.forward = cameraForward;
    step.rightPlusUp = cameraRight + cameraUp;
    step.rightMinusUp = cameraRight - cameraUp;
    for (TextureBucket& bucket : buckets) {
        const std::int32_t start = step.vertexCounter;
        auto& bursts = bucket.bursts;
        for (std::size_t k = 0; k < bursts.size(); ++k) {
            if (bursts[k]->aliveCount <= 0) {
                // The last burst takes the empty one's slot and is stepped in its place.
                if (k + 1 < bursts.size()) bursts[k] = std::move(bursts.back());
                bursts.pop_back();
            }
            // When the removed burst was the last one, k now equals the size and nothing is left
            // to step. A moved-in burst that is empty too writes nothing here and goes at the next
            // step.
            if (k < bursts.size()) bursts[k]->update(step);
        }
        bucket.vertexCount = step.vertexCounter - start;
    }
    vertexCounter = step.vertexCounter;
    // Bursts born before this step now count in vertexCounter, so keeping them here would count
    // them twice.
    pendingVertices = 0;
}

void ParticleManager::setCameraVectors(const float m[16]) {
    // Right and up are the rows of the matrix's rotation part, hence the index stride of four.
    cameraRight = {m[0], m[4], m[8]};
    cameraUp = {m[1], m[5], m[9]};
    // The operand order gives the direction looked along: up (0,1,0) and right (1,0,0) give
    // (0,0,-1), the way an OpenGL camera faces.
    cameraForward = cross(cameraUp, cameraRight);
    cameraForward.normalise();
}

std::int32_t ParticleManager::liveParticles() const {
    std::int32_t live = 0;
    for (const TextureBucket& bucket : buckets) {
        // Bursts emitted since the last step are included with all their particles, as spawn sets
        // aliveCount.
        for (const auto& burst : bucket.bursts) live += burst->aliveCount;
    }
    return live;
}

}  // namespace veldmoor
