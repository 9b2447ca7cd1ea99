// The props' particle systems run through the saver's particle manager: each emitter
// fed on every step stays a bounded cloud near its marker (flames and steam above it),
// and every particle dies once emission stops, so no system fills the vertex array.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "scene/particle_manager.h"
#include "tools/content/props/props.h"

namespace veldmoor {
namespace {

TEST(PropParticles, EverySystemStaysNearItsEmitterAndDiesOut) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (auto& f : content::props::makeProps(1)) {
        if (f.path.rfind("Particles/", 0) == 0) files[f.path] = std::move(f.bytes);
    }
    struct Case {
        const char* name;
        float reach;  // no particle corner farther from the emitter than this (halos are pulled to the viewer)
        bool rises;   // the cloud's centre is above the emitter
    };
    const Case cases[] = {{"bluesteam", 60, true}, {"fire", 160, true},    {"flames", 90, true},
                          {"lift", 60, true},      {"smcandleflame", 15, true}, {"steam01", 60, true},
                          {"steam02", 60, true},   {"sun", 80, false},     {"whiteglow", 60, false}};
    for (const Case& c : cases) {
        ParticleManager manager(
            [&](std::string_view path) {
                PakFile f;
                const auto it = files.find(std::string(path));
                if (it == files.end()) return f;
                f.data.reset(static_cast<std::uint8_t*>(std::malloc(it->second.size())));
                std::memcpy(f.data.get(), it->second.data(), it->second.size());
                f.size = static_cast<std::uint32_t>(it->second.size());
                return f;
            },
            [](const std::string&) { return TextureId{1}; });
        // looking along +y from in front of the emitter at the origin
        const float modelView[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
        manager.setCameraVectors(modelView);
        RandomGenerator random(11);
        MarkerNode marker;
        marker.nameSuffix = c.name;
        int peak = 0;
        float reach = 0, zSum = 0;
        int corners = 0;
        for (int frame = 0; frame < 400; ++frame) {
            manager.emit(marker, Vec3{0, -400, 0}, random);
            manager.updateParticles(1.5f);
            peak = std::max(peak, manager.liveParticles());
            if (frame < 300) continue;
            for (std::int32_t v = 0; v < manager.vertexCounter; ++v) {
                const float* p = manager.vertices[static_cast<std::size_t>(v)].position;
                reach = std::max(reach, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
                zSum += p[2];
                ++corners;
            }
        }
        EXPECT_GT(peak, 0) << c.name;
        EXPECT_LT(peak, 2000) << c.name;
        EXPECT_LT(reach, c.reach) << c.name;
        if (c.rises) EXPECT_GT(zSum / static_cast<float>(corners), 1.0f) << c.name;
        int steps = 0;
        while (manager.liveParticles() > 0 && steps < 1000) {
            manager.updateParticles(1.5f);
            ++steps;
        }
        EXPECT_EQ(manager.liveParticles(), 0) << c.name << " still alive after " << steps << " steps";
    }
}

}  // namespace
}  // namespace veldmoor
