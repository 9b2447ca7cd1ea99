// Mesh records.
#include "tools/content/scene_assembly.h"

#include <algorithm>

namespace veldmoor::content {

namespace {

// Polygons are gathered material by material, fanned into triangles and given texture and lightmap
// coordinates, and assembleScene then orders the meshes and copies the rest of the world across.
// Corners are not shared between polygons, so positions and texture coordinates grow in step and
// one index triple serves both, and the lightmap too when the mesh is lit. A null `uvs` or an
// empty lightmap name makes the mesh unlit.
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
        // Counts triangle corners, not positions: after a single quad the next material starts at
        // 6, though only 4 positions have been added.
        entry.firstCorner = static_cast<std::int32_t>(out.faces.size() * 3);
        entry.materialIndex = static_cast<std::int32_t>(out.materials.size());
        for (std::size_t pi = 0; pi < mesh.polygons.size(); ++pi) {
            const Polygon& p = mesh.polygons[pi];
            if (p.material != material) continue;
            const int base = static_cast<int>(out.positions.size());
            // One flat normal from the first three corners, so a polygon needs at least three, not
            // in a line, and the rest in the same plane.
            const Float3 normal = normalised(cross(p.corners[1] - p.corners[0], p.corners[2] - p.corners[0]));
            for (std::size_t c = 0; c < p.corners.size(); ++c) {
                out.positions.push_back(p.corners[c]);
                if (p.explicitUv) {
                    out.texCoords.push_back(p.uvs[c]);
                } else {
                    const Float3 rel = p.corners[c] - p.uvOrigin;
                    out.texCoords.push_back({dot(rel, p.uAxis) / spec.repeat, dot(rel, p.vAxis) / spec.repeat, 0});
                }
                // The baked coordinates follow the order of mesh.polygons, hence the index pi,
                // although polygons are emitted grouped by material.
                out.lightmapCoords.push_back(lit ? (*uvs)[pi][c] : Float3{0, 0, 0});
            }
            // A fan from corner 0, right for convex polygons: a quad at base 8 gives (8, 9, 10)
            // and (8, 10, 11).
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
        // Overwritten rather than cleared, because the scene file stores no separate count for
        // these faces and their number must still match `faces`.
        for (auto& f : out.lightmapFaces) f = {0, 0, 0};
    }
    return out;
}

}  // namespace

SceneRecord assembleScene(const WorldSpec& world, const BakedLightmaps& lightmaps, std::vector<CameraRecord> cameras) {
    SceneRecord scene;
    for (std::size_t m = 0; m < world.meshes.size(); ++m) {
        // Paired by index, so cornerUvs needs an entry per mesh in world order, empty for an unlit
        // one; reordering has to wait until this loop is done.
        const auto& uvs = lightmaps.cornerUvs[m];
        scene.meshes.push_back(meshRecord(world, world.meshes[m], uvs.empty() ? nullptr : &uvs));
    }
    // additive meshes (light cones) last, as the saver draws them after the opaque ones anyway
    std::stable_partition(scene.meshes.begin(), scene.meshes.end(), [](const SceneMeshRecord& m) {
        // Tests the start of the first material's texture name, so "add_lightcone.tga" sends its
        // mesh to the back; a mesh with no materials stays in front.
        return m.materials.empty() || m.materials.front().textureName.rfind("ad", 0) != 0;
    });
    scene.portals = world.portals;
    scene.cameras = std::move(cameras);
    scene.nodes = world.nodes;
    scene.lights = world.lights;
    return scene;
}

}  // namespace veldmoor::content
