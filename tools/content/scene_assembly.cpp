// Mesh records and camera checks.
#include "tools/content/scene_assembly.h"

#include <algorithm>
#include <cstdio>

#include "tools/content/camera_paths.h"
#include "tools/content/ray_caster.h"

namespace veldmoor::content {

namespace {

SceneMeshRecord meshRecord(const WorldSpec& world, const MeshSpec& mesh, const std::vector<std::vector<Float3>>* uvs) {
    SceneMeshRecord out;
    out.name = mesh.name;
    out.parentName = mesh.parentName;
    const bool lit = !mesh.lightmapName.empty() && uvs != nullptr;
    if (lit) out.lightmapName = mesh.lightmapName;
    // materials in order of first use, each with one contiguous range of corners
    std::vector<int> used;
    for (const Polygon& p : mesh.polygons)
        if (std::find(used.begin(), used.end(), p.material) == used.end()) used.push_back(p.material);
    for (int material : used) {
        const MaterialSpec& spec = world.materials[material];
        SceneMaterialRecord entry;
        entry.textureName = spec.textureName;
        entry.twoSided = spec.twoSided;
        entry.reflectionName = spec.reflectionName;
        entry.illuminationName = spec.illuminationName;
        entry.firstCorner = static_cast<std::int32_t>(out.faces.size() * 3);
        entry.materialIndex = static_cast<std::int32_t>(out.materials.size());
        for (std::size_t pi = 0; pi < mesh.polygons.size(); ++pi) {
            const Polygon& p = mesh.polygons[pi];
            if (p.material != material) continue;
            const int base = static_cast<int>(out.positions.size());
            const Float3 normal = normalised(cross(p.corners[1] - p.corners[0], p.corners[2] - p.corners[0]));
            for (std::size_t c = 0; c < p.corners.size(); ++c) {
                out.positions.push_back(p.corners[c]);
                if (p.explicitUv) {
                    out.texCoords.push_back(p.uvs[c]);
                } else {
                    const Float3 rel = p.corners[c] - p.uvOrigin;
                    out.texCoords.push_back({dot(rel, p.uAxis) / spec.repeat, dot(rel, p.vAxis) / spec.repeat, 0});
                }
                out.lightmapCoords.push_back(lit ? (*uvs)[pi][c] : Float3{0, 0, 0});
            }
            for (std::size_t k = 1; k + 1 < p.corners.size(); ++k) {
                const std::array<int, 3> tri{base, base + static_cast<int>(k), base + static_cast<int>(k) + 1};
                out.faces.push_back(tri);
                out.texFaces.push_back(tri);
                out.lightmapFaces.push_back(tri);
                for (int i = 0; i < 3; ++i) out.normals.push_back(normal);
            }
        }
        entry.cornerCount = static_cast<std::int32_t>(out.faces.size() * 3) - entry.firstCorner;
        out.materials.push_back(entry);
    }
    if (!lit) {
        // no lightmap: one coordinate keeps every lightmap index inside its array
        out.lightmapCoords.assign(1, Float3{0, 0, 0});
        for (auto& f : out.lightmapFaces) f = {0, 0, 0};
    }
    return out;
}

struct Box {
    Float3 min, max;
};

Box boundsOf(const SceneMeshRecord& mesh) {
    Box b{{999999, 999999, 999999}, {-999999, -999999, -999999}};
    for (Float3 p : mesh.positions) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

}  // namespace

SceneRecord assembleScene(const WorldSpec& world, const BakedLightmaps& lightmaps, std::vector<CameraRecord> cameras) {
    SceneRecord scene;
    for (std::size_t m = 0; m < world.meshes.size(); ++m) {
        const auto& uvs = lightmaps.cornerUvs[m];
        scene.meshes.push_back(meshRecord(world, world.meshes[m], uvs.empty() ? nullptr : &uvs));
    }
    // additive meshes (light cones) last, as the saver draws them after the opaque ones anyway
    std::stable_partition(scene.meshes.begin(), scene.meshes.end(), [](const SceneMeshRecord& m) {
        return m.materials.empty() || m.materials.front().textureName.rfind("ad", 0) != 0;
    });
    scene.portals = world.portals;
    scene.cameras = std::move(cameras);
    scene.nodes = world.nodes;
    scene.lights = world.lights;
    return scene;
}

std::vector<std::string> checkCameraPaths(const SceneRecord& scene, const WorldSpec& world) {
    std::vector<std::string> problems;
    std::vector<Box> rooms;
    RayCaster walls;
    for (const SceneMeshRecord& mesh : scene.meshes) {
        if (mesh.parentName != "Scene Root") continue;
        rooms.push_back(boundsOf(mesh));
        for (const auto& f : mesh.faces) walls.addTriangle(mesh.positions[f[0]], mesh.positions[f[1]], mesh.positions[f[2]]);
    }
    walls.build();
    char line[256];
    for (std::size_t c = 0; c < scene.cameras.size(); ++c) {
        const std::vector<Float3> samples = samplePath(scene.cameras[c], 10);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const Float3 p = samples[i];
            const bool inside = std::any_of(rooms.begin(), rooms.end(), [&](const Box& b) {
                return b.min.x < p.x && p.x < b.max.x && b.min.y < p.y && p.y < b.max.y && b.min.z < p.z && p.z < b.max.z;
            });
            if (!inside) {
                std::snprintf(line, sizeof line, "camera %zu sample %zu (%.0f %.0f %.0f) is in no room", c, i, p.x, p.y, p.z);
                problems.push_back(line);
            }
            for (const Obstacle& o : world.obstacles) {
                const float margin = 25;
                if (p.x > o.min.x - margin && p.x < o.max.x + margin && p.y > o.min.y - margin &&
                    p.y < o.max.y + margin && p.z > o.min.z - margin && p.z < o.max.z + margin) {
                    std::snprintf(line, sizeof line, "camera %zu sample %zu (%.0f %.0f %.0f) touches furniture", c, i, p.x,
                                  p.y, p.z);
                    problems.push_back(line);
                    break;
                }
            }
            if (i + 1 < samples.size() && walls.occluded(p, samples[i + 1])) {
                std::snprintf(line, sizeof line, "camera %zu sample %zu (%.0f %.0f %.0f) crosses a wall", c, i, p.x, p.y, p.z);
                problems.push_back(line);
            }
        }
    }
    return problems;
}

}  // namespace veldmoor::content
