// Chart layout, shelf packing and the per-texel gathering of the lightmap baker.
#include "tools/content/lightmap_baker.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "tools/content/ray_caster.h"

namespace veldmoor::content {

namespace {

constexpr int kPad = 1;
constexpr int kShadowSamples = 8;

struct Chart {
    int mesh, polygon;
    Float3 origin, sAxis, tAxis, normal;
    float sMin, sMax, tMin, tMax;
    int width = 0, height = 0;  // texels inside the padding
    int x = 0, y = 0;           // atlas position of the padded chart
    float gain = 1;
    std::size_t room = 0;       // index into roomNames for the ambient term
};

void layoutChart(Chart& c, float texel) {
    c.width = std::max(2, static_cast<int>(std::ceil((c.sMax - c.sMin) / texel)) + 1);
    c.height = std::max(2, static_cast<int>(std::ceil((c.tMax - c.tMin) / texel)) + 1);
}

// Shelf packing, tallest first; false when the charts do not fit.
bool pack(std::vector<Chart*>& charts, int size) {
    std::stable_sort(charts.begin(), charts.end(), [](const Chart* a, const Chart* b) { return a->height > b->height; });
    int x = 0, y = 0, shelf = 0;
    for (Chart* c : charts) {
        const int w = c->width + 2 * kPad, h = c->height + 2 * kPad;
        if (w > size) return false;
        if (x + w > size) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + h > size) return false;
        c->x = x;
        c->y = y;
        x += w;
        shelf = std::max(shelf, h);
    }
    return true;
}

// Points on a sphere spread evenly (a Fibonacci spiral), turned per texel.
Float3 spherePoint(int i, int count, float turn) {
    const float z = 1 - (2 * i + 1.0f) / count;
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    const float a = 2.39996323f * i + turn;
    return {r * std::cos(a), r * std::sin(a), z};
}

bool insidePolygon2d(const std::vector<std::pair<float, float>>& poly, float s, float t) {
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto [si, ti] = poly[i];
        const auto [sj, tj] = poly[j];
        if ((ti > t) != (tj > t) && s < (sj - si) * (t - ti) / (tj - ti) + si) inside = !inside;
    }
    return inside;
}

}  // namespace

BakedLightmaps bakeLightmaps(const WorldSpec& world, int threads) {
    BakedLightmaps out;
    out.cornerUvs.resize(world.meshes.size());

    RayCaster caster;
    for (const MeshSpec& mesh : world.meshes) {
        if (!mesh.castsShadow) continue;
        for (const Polygon& p : mesh.polygons)
            for (std::size_t k = 1; k + 1 < p.corners.size(); ++k) caster.addTriangle(p.corners[0], p.corners[k], p.corners[k + 1]);
    }
    for (const Obstacle& box : world.shadowBoxes) caster.addBox(box.min, box.max);
    caster.build();

    // group meshes by lightmap name, in order of first appearance
    std::vector<std::string> names;
    for (const MeshSpec& mesh : world.meshes)
        if (!mesh.lightmapName.empty() && std::find(names.begin(), names.end(), mesh.lightmapName) == names.end())
            names.push_back(mesh.lightmapName);

    for (const std::string& name : names) {
        std::vector<Chart> charts;
        std::size_t roomIndex = 0;
        for (std::size_t m = 0; m < world.meshes.size(); ++m) {
            const MeshSpec& mesh = world.meshes[m];
            if (mesh.lightmapName != name) continue;
            const std::string& roomName = mesh.parentName == "Scene Root" ? mesh.name : mesh.parentName;
            for (std::size_t r = 0; r < world.roomNames.size(); ++r)
                if (world.roomNames[r] == roomName) roomIndex = r;
            out.cornerUvs[m].resize(mesh.polygons.size());
            for (std::size_t i = 0; i < mesh.polygons.size(); ++i) {
                const Polygon& poly = mesh.polygons[i];
                Chart c;
                c.mesh = static_cast<int>(m);
                c.polygon = static_cast<int>(i);
                c.origin = poly.corners[0];
                c.normal = normalised(cross(poly.corners[1] - poly.corners[0], poly.corners[2] - poly.corners[0]));
                c.sAxis = normalised(poly.corners[1] - poly.corners[0]);
                c.tAxis = cross(c.normal, c.sAxis);
                c.sMin = c.tMin = 1e30f;
                c.sMax = c.tMax = -1e30f;
                for (Float3 q : poly.corners) {
                    const float s = dot(q - c.origin, c.sAxis), t = dot(q - c.origin, c.tAxis);
                    c.sMin = std::min(c.sMin, s);
                    c.sMax = std::max(c.sMax, s);
                    c.tMin = std::min(c.tMin, t);
                    c.tMax = std::max(c.tMax, t);
                }
                c.gain = world.materials[poly.material].lightmapGain;
                c.room = roomIndex;
                charts.push_back(c);
            }
        }
        // finest texel size whose charts fit; small rooms get 256 x 256
        int size = 256;
        float texel = 8;
        const float texels[] = {8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 64};
        bool packed = false;
        for (int atlas : {256, 512, 1024}) {
            for (float candidate : texels) {
                if (atlas == 256 && candidate > 14) break;
                std::vector<Chart*> order;
                for (Chart& c : charts) {
                    layoutChart(c, candidate);
                    order.push_back(&c);
                }
                if (pack(order, atlas)) {
                    size = atlas;
                    texel = candidate;
                    packed = true;
                    break;
                }
            }
            if (packed) break;
        }
        (void)texel;

        Picture picture(size, size, 3);
        std::vector<Float3> light(static_cast<std::size_t>(size) * size, Float3{0, 0, 0});
        std::atomic<std::size_t> nextChart{0};
        auto work = [&]() {
            for (;;) {
                const std::size_t ci = nextChart.fetch_add(1);
                if (ci >= charts.size()) return;
                const Chart& c = charts[ci];
                const Polygon& poly = world.meshes[c.mesh].polygons[c.polygon];
                std::vector<std::pair<float, float>> outline;
                float cs = 0, ct = 0;
                for (Float3 q : poly.corners) {
                    outline.push_back({dot(q - c.origin, c.sAxis), dot(q - c.origin, c.tAxis)});
                    cs += outline.back().first;
                    ct += outline.back().second;
                }
                cs /= outline.size();
                ct /= outline.size();
                for (int ty = 0; ty < c.height; ++ty)
                    for (int tx = 0; tx < c.width; ++tx) {
                        Float3 value{1, 1, 1};
                        if (c.gain > 0) {
                            float s = c.sMin + (c.sMax - c.sMin) * tx / (c.width - 1);
                            float t = c.tMin + (c.tMax - c.tMin) * ty / (c.height - 1);
                            // keep samples a little inside the face, so corners do not shadow themselves
                            s = s + (cs - s) * 0.002f + (s < cs ? 1.0f : -1.0f);
                            t = t + (ct - t) * 0.002f + (t < ct ? 1.0f : -1.0f);
                            for (int step = 0; step < 24 && !insidePolygon2d(outline, s, t); ++step) {
                                s += (cs - s) * 0.2f;
                                t += (ct - t) * 0.2f;
                            }
                            const Float3 p = c.origin + c.sAxis * s + c.tAxis * t + c.normal * 1.0f;
                            Float3 sum = world.roomAmbient[c.room];
                            // a gentle floor-to-ceiling gradient keeps flat walls from looking flat
                            sum = sum * (0.85f + 0.15f * std::clamp(p.z / 600.0f, 0.0f, 1.0f));
                            const float turn = static_cast<float>((tx * 7919 + ty * 104729 + ci * 31) % 1000) * 0.00628f;
                            for (const BakeLight& bl : world.bakeLights) {
                                const Float3 toLight = bl.position - p;
                                const float d = length(toLight);
                                if (d > bl.falloff * 3.5f) continue;
                                const float cosine = dot(c.normal, toLight) / std::max(d, 1e-3f);
                                if (cosine <= -bl.radius / std::max(d, 1.0f)) continue;
                                const float atten = 1 / (1 + (d / bl.falloff) * (d / bl.falloff));
                                // four rays first; only a penumbra gets the full set
                                float seen = 0;
                                int cast = 0;
                                for (int k = 0; k < kShadowSamples; ++k) {
                                    if (k == kShadowSamples / 2 && (seen == 0 || seen == cast)) break;
                                    const int order = (k * 5) % kShadowSamples;  // spread the first half over the sphere
                                    const Float3 target = bl.position + spherePoint(order, kShadowSamples, turn) * bl.radius;
                                    ++cast;
                                    if (dot(target - p, c.normal) <= 0) continue;
                                    if (!caster.occluded(p, target)) seen += 1;
                                }
                                if (seen == 0) continue;
                                const float lit = seen / cast * std::max(0.0f, cosine) * atten;
                                sum = sum + bl.colour * lit;
                            }
                            value = sum * c.gain;
                        }
                        // soft shoulder: bright areas approach white without clipping hard
                        for (float* ch : {&value.x, &value.y, &value.z}) *ch = 1 - std::exp(-1.6f * *ch);
                        light[static_cast<std::size_t>(c.y + kPad + ty) * size + c.x + kPad + tx] = value;
                    }
                // padding repeats the edge texels
                for (int ty = -kPad; ty < c.height + kPad; ++ty)
                    for (int tx = -kPad; tx < c.width + kPad; ++tx) {
                        if (tx >= 0 && tx < c.width && ty >= 0 && ty < c.height) continue;
                        const int sx = std::clamp(tx, 0, c.width - 1), sy = std::clamp(ty, 0, c.height - 1);
                        light[static_cast<std::size_t>(c.y + kPad + ty) * size + c.x + kPad + tx] =
                            light[static_cast<std::size_t>(c.y + kPad + sy) * size + c.x + kPad + sx];
                    }
            }
        };
        std::vector<std::thread> pool;
        for (int i = 1; i < threads; ++i) pool.emplace_back(work);
        work();
        for (std::thread& t : pool) t.join();

        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const Float3 v = light[static_cast<std::size_t>(y) * size + x];
                picture.set(x, y, v.x, v.y, v.z);
            }
        out.pictures[name] = std::move(picture);

        for (const Chart& c : charts) {
            const Polygon& poly = world.meshes[c.mesh].polygons[c.polygon];
            auto& uvs = out.cornerUvs[c.mesh][c.polygon];
            for (Float3 q : poly.corners) {
                const float s = dot(q - c.origin, c.sAxis), t = dot(q - c.origin, c.tAxis);
                const float fx = (s - c.sMin) / std::max(1e-6f, c.sMax - c.sMin) * (c.width - 1);
                const float fy = (t - c.tMin) / std::max(1e-6f, c.tMax - c.tMin) * (c.height - 1);
                uvs.push_back({(c.x + kPad + 0.5f + fx) / size, (c.y + kPad + 0.5f + fy) / size, 0});
            }
        }
    }
    return out;
}

}  // namespace veldmoor::content
