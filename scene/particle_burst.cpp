// Spawning and stepping of billboard and streak bursts.
#include "scene/particle_burst.h"

#include <cmath>

namespace veldmoor {
namespace {

Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Writes one quad at step.vertexCounter when all four vertices fit; a quad that does
// not fit is dropped for this step (the particle itself lives on). Returns whether it
// was written.
bool writeQuad(ParticleStep& step, Vec3 c0, Vec3 c1, Vec3 c2, Vec3 c3, float alpha) {
    const auto at = static_cast<std::size_t>(step.vertexCounter);
    // The sign test comes first because a negative counter wraps when cast to size_t, and at + 4
    // can then look small: -4 would give 0.
    if (step.vertexCounter < 0 || at + 4 > step.vertices.size()) return false;
    ParticleVertex* v = &step.vertices[at];
    const Vec3 corners[4] = {c0, c1, c2, c3};
    static constexpr float texCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        v[i].position[0] = corners[i].x;
        v[i].position[1] = corners[i].y;
        v[i].position[2] = corners[i].z;
        // Only alpha is written, so red, green and blue keep the white the manager gave every
        // vertex at construction; the particle's own red, green and blue do not reach the array.
        v[i].colour[3] = alpha;
        v[i].texCoord[0] = texCoords[i][0];
        v[i].texCoord[1] = texCoords[i][1];
    }
    return true;
}

// The physics and fading of one particle after its quad was written; returns whether
// it is still alive. Death is decided on the state before this step's growth and fade.
bool advance(Particle& p, float stepDelta, bool streak) {
    p.position = p.position + p.velocity * stepDelta;
    p.velocity.z -= stepDelta * p.gravity;
    // A particle that fades below zero in one step is still written once more in the next, then
    // dies: alpha 0.02 at rate 0.02 and step 1.5 goes to -0.01, and this test catches it a step
    // later.
    if (p.alpha < 0.0f || p.size < 0.0f) p.alive = false;
    p.size -= stepDelta * p.sizeRate.x;
    if (streak) p.width -= stepDelta * p.sizeRate.y;
    // The turn is one-way, and alpha may overshoot the peak by part of a step: with peak 0.5, rate
    // 0.1 and step 1.5, 0.4 rises to 0.55, then falls to 0.4 and 0.25.
    if (p.alpha >= p.alphaPeak) p.alphaDirection = -1;
    p.alpha += static_cast<float>(p.alphaDirection) * p.alphaRate * stepDelta;
    return p.alive;
}

}  // namespace

int rnd(float v, RandomGenerator& random) {
    // Clamping keeps the truncation defined for any stored float (NaN counts as 0).
    if (!(v > -2147483648.0f)) v = v != v ? 0.0f : -2147483648.0f;
    if (v >= 2147483647.0f) v = 2147483647.0f;
    // The float written as 2147483647 rounds to 2147483648, so n and -n need 64 bits; the largest
    // remainder, 2147483647, still fits the returned int.
    const auto n = static_cast<std::int64_t>(v);
    if (n == 0) return 0;
    return static_cast<int>(static_cast<std::int64_t>(random.next()) % (n < 0 ? -n : n));
}

Vec3 ParticleBurst::beginSpawn(const ParticleLayer& layer, Vec3 cameraPosition) {
    std::int32_t count = layer.particleCount;
    if (count < 0) count = 0;
    if (count > maxParticles) count = maxParticles;
    particleCount = count;
    aliveCount = count;
    radial = layer.radial != 0;
    srcBlend = static_cast<std::uint32_t>(layer.srcBlend);
    dstBlend = static_cast<std::uint32_t>(layer.dstBlend);
    texture = layer.texture;
    firstVertex = 0;
    vertexCount = 0;
    // Resets every particle, so fields a spawn rule leaves alone, such as a billboard's width,
    // hold their defaults.
    particles.assign(static_cast<std::size_t>(count), Particle{});
    if (layer.viewerPull == 0.0f) return {};
    Vec3 toCamera = cameraPosition - position;
    toCamera.normalise();
    return toCamera * layer.viewerPull;
}

Vec3 ParticleBurst::spawnCommon(Particle& p, const ParticleLayer& layer, RandomGenerator& random) {
    p.alpha = (static_cast<float>(rnd(layer.alphaRandom, random)) + layer.alphaBase) * 0.01f;
    p.red = p.green = p.blue = 1.0f;
    p.alphaDirection = 1;
    p.alphaPeak = layer.alphaPeak * 0.01f;
    p.alphaRate = layer.alphaRate * 0.01f;
    p.sizeRate = layer.sizeRate;
    p.alive = true;
    // Only the random part is scaled here, the base being in full units: sizeRandom.x 50 and
    // sizeBase.x 0.2 give 0.20 to 0.69.
    p.size = static_cast<float>(rnd(layer.sizeRandom.x, random)) * 0.01f + layer.sizeBase.x;
    const Vec3 box = layer.spawnBox;
    Vec3 offset;
    // Subtracting half the range centres the box on the burst: box.x 100 gives draws of 0 to 99
    // and offsets of -0.50 to 0.49.
    offset.x = (static_cast<float>(rnd(box.x, random)) - box.x / 2.0f) * 0.01f;
    offset.y = (static_cast<float>(rnd(box.y, random)) - box.y / 2.0f) * 0.01f;
    offset.z = (static_cast<float>(rnd(box.z, random)) - box.z / 2.0f) * 0.01f;
    return offset;
}

void ParticleBurst::spawn(const ParticleLayer& layer, Vec3 cameraPosition, RandomGenerator& random) {
    const Vec3 pull = beginSpawn(layer, cameraPosition);
    for (Particle& p : particles) {
        const Vec3 offset = spawnCommon(p, layer, random);
        // The pull is already a world direction, so only the box offset is turned by the rotation.
        p.position = position + pull + rotateVector(rotation, offset);
        Vec3 velocity;
        velocity.x = (layer.velocityBase.x + static_cast<float>(rnd(layer.velocityRandom.x, random))) * 0.01f;
        velocity.y = (layer.velocityBase.y + static_cast<float>(rnd(layer.velocityRandom.y, random))) * 0.01f;
        velocity.z = (layer.velocityBase.z + static_cast<float>(rnd(layer.velocityRandom.z, random))) * 0.01f;
        p.velocity = rotateVector(rotation, velocity);
        p.gravity = layer.gravity;
    }
}

void StreakBurst::spawn(const ParticleLayer& layer, Vec3 cameraPosition, RandomGenerator& random) {
    const Vec3 pull = beginSpawn(layer, cameraPosition);
    for (Particle& p : particles) {
        const Vec3 offset = spawnCommon(p, layer, random);
        p.position = position + pull + offset;
        p.width = static_cast<float>(rnd(layer.sizeRandom.y, random)) * 0.01f + layer.sizeBase.y;
        p.back = 0.0f;
        // With spread 0 this vector is used unnormalised, so its length scales the streak's
        // length, width and speed alike.
        p.direction = layer.velocityRandom;
        if (layer.spread != 0) {
            if (layer.radial != 0) {
                p.direction = p.position - position;
            } else {
                // Each component runs from -1.0 to 0.98; a draw of 75 gives 0.5.
                p.direction.x = static_cast<float>(random.next() % 100) * 0.02f - 1.0f;
                p.direction.y = static_cast<float>(random.next() % 100) * 0.02f - 1.0f;
                p.direction.z = static_cast<float>(random.next() % 100) * 0.02f - 1.0f;
            }
            p.direction.normalise();
        }
        if (layer.randomBack != 0) p.back = static_cast<float>(rnd(layer.sizeRandom.x, random)) * 0.01f + layer.sizeBase.x;
        const float speed = (layer.velocityBase.x + static_cast<float>(rnd(layer.velocityRandom.y, random))) * 0.01f;
        p.velocity = p.direction * speed;
        p.gravity = 0.0f;
    }
}

void BillboardBurst::update(ParticleStep& step) {
    firstVertex = step.vertexCounter;
    aliveCount = 0;
    const Vec3 sum = step.rightPlusUp;
    const Vec3 diff = step.rightMinusUp;
    for (Particle& p : particles) {
        // Dead particles stay in the vector and are skipped; their storage goes when the whole
        // burst is deleted.
        if (!p.alive) continue;
        const float s = p.size;
        // With right (1,0,0), up (0,1,0) and size 0.5 the corners run (-0.5,-0.5), (0.5,-0.5),
        // (0.5,0.5), (-0.5,0.5) around the centre, matching the texture coordinate order in
        // writeQuad.
        if (writeQuad(step, p.position - sum * s, p.position + diff * s, p.position + sum * s, p.position - diff * s,
                      p.alpha)) {
            step.vertexCounter += 4;
        }
        if (advance(p, step.stepDelta, false)) ++aliveCount;
    }
    vertexCount = step.vertexCounter - firstVertex;
}

void StreakBurst::update(ParticleStep& step) {
    firstVertex = step.vertexCounter;
    aliveCount = 0;
    for (Particle& p : particles) {
        if (!p.alive) continue;
        // Not normalised: a streak seen end-on gets thin.
        const Vec3 w = cross(step.forward, p.direction) * p.width;
        const Vec3 tail = p.position - p.direction * p.back;
        const Vec3 head = p.position + p.direction * p.size;
        // The tail corners come first, so the texture's first coordinate runs across the streak
        // and its second from tail to head.
        if (writeQuad(step, tail - w, tail + w, head + w, head - w, p.alpha)) step.vertexCounter += 4;
        if (advance(p, step.stepDelta, true)) ++aliveCount;
    }
    vertexCount = step.vertexCounter - firstVertex;
}

}  // namespace veldmoor
