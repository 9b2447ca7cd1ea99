// Chart layout, shelf packing and the per-texel gathering of the lightmap baker: the
// direct pass over every texel, the bounce gathered on a coarse grid of each chart and
// spread over it, then the atlas pictures with their padding.
#include "tools/content/lightmap_baker.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>

#include "tools/content/ray_caster.h"

namespace veldmoor::content {

namespace {

constexpr int kPad = 2;               // texels round each chart repeating its edge
constexpr int kShadowSamples = 8;     // rays towards one light, in a penumbra
constexpr int kOcclusionRays = 12;
constexpr float kOcclusionReach = 140;
constexpr int kBounceRays = 64;
constexpr float kBounceReach = 2500;
constexpr int kBounceStep = 4;        // texels between bounce samples
constexpr float kBounceGain = 1.25f;  // stands in for the bounces after the first
constexpr float kSurfaceOffset = 1.5f;
constexpr int kFurniture = -2;        // triangle id of furniture and shadow boxes
const Float3 kFurnitureAlbedo{0.34f, 0.27f, 0.2f};

struct Chart {
    int mesh, polygon;
    int atlas = 0;
    Float3 origin, sAxis, tAxis, normal;
    float sMin, sMax, tMin, tMax;
    int width = 0, height = 0;  // texels inside the padding
    int x = 0, y = 0;           // atlas position of the padded chart
    float gain = 1;
    Float3 albedo{0.5f, 0.5f, 0.5f};
    std::size_t room = 0;  // index into roomNames for the ambient term
    std::vector<std::pair<float, float>> outline;
    float cs = 0, ct = 0;  // the outline's centre
    // per texel, row by row
    std::vector<Float3> direct;
    std::vector<float> open;  // share of occlusion rays that got out
    std::vector<Float3> bounce;
};

struct Atlas {
    std::string name;
    int size = 256;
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

// Points on a sphere spread evenly (a Fibonacci spiral), turned by `turn`.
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

// A number 0..1 from a world position rounded to whole units: two pieces meeting along
// an edge sample their shared points with the same rays, so no step shows between them.
float positionHash(Float3 p) {
    std::uint32_t h = 2166136261u;
    for (float v : {p.x, p.y, p.z}) {
        h ^= static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v)));
        h *= 16777619u;
        h ^= h >> 13;
    }
    h *= 0x9E3779B1u;
    return static_cast<float>(h >> 8) / 16777216.0f;
}

struct Sample {
    Float3 surface;  // on the face, at the texel
    Float3 point;    // where rays start: inside the face's outline and a little off it
};

Sample sampleAt(const Chart& c, float tx, float ty) {
    float s = c.sMin + (c.sMax - c.sMin) * tx / (c.width - 1);
    float t = c.tMin + (c.tMax - c.tMin) * ty / (c.height - 1);
    Sample out;
    out.surface = c.origin + c.sAxis * s + c.tAxis * t;
    // keep rays a hair inside the face, so corners do not shadow themselves; no more,
    // or two pieces meeting along an edge would sample it at different points
    s = s + (c.cs - s) * 0.001f + (s < c.cs ? 0.25f : -0.25f);
    t = t + (c.ct - t) * 0.001f + (t < c.ct ? 0.25f : -0.25f);
    for (int step = 0; step < 24 && !insidePolygon2d(c.outline, s, t); ++step) {
        s += (c.cs - s) * 0.2f;
        t += (c.ct - t) * 0.2f;
    }
    out.point = c.origin + c.sAxis * s + c.tAxis * t + c.normal * kSurfaceOffset;
    return out;
}

// Falls off with the square of distance, to a quarter at `falloff`, and smoothly to
// nothing at 3.5 times it, so a light's reach ends without a visible ring.
float attenuation(float d, float falloff) {
    const float x = d / (falloff * 3.5f);
    if (x >= 1) return 0;
    const float window = (1 - x * x * x * x) * (1 - x * x * x * x);
    const float r = d / falloff;
    return window / (1 + 3 * r * r);
}

// The direct light of every bake light at a point of a face with normal n.
Float3 directLight(const WorldSpec& world, const RayCaster& caster, Float3 p, Float3 n, float hash) {
    Float3 sum{0, 0, 0};
    const float turn = hash * 6.2831853f;
    for (const BakeLight& bl : world.bakeLights) {
        const bool area = dot(bl.spanA, bl.spanA) > 0;
        const Float3 toLight = bl.position - p;
        const float d = length(toLight);
        const float atten = attenuation(d, bl.falloff);
        if (atten <= 0) continue;
        const Float3 facing = area ? normalised(cross(bl.spanA, bl.spanB)) : Float3{0, 0, 0};
        if (area && dot(facing, p - bl.position) <= 0) continue;
        if (!area && dot(n, toLight) <= -bl.radius) continue;
        // four rays first; only a penumbra gets the full set
        float seen = 0;
        int cast = 0, visible = 0;
        for (int k = 0; k < kShadowSamples; ++k) {
            if (k == kShadowSamples / 2 && (visible == 0 || visible == cast)) break;
            const int order = (k * 5) % kShadowSamples;  // spread the first half over the source
            Float3 target;
            float emit = 1;
            if (area) {
                // a jittered 4 x 2 grid over the rectangle, longer side first
                const int i = order % 4, j = order / 4;
                const float ja = std::fmod(hash * 7.31f + 0.37f * k, 1.0f), jb = std::fmod(hash * 3.17f + 0.61f * k, 1.0f);
                const float a = (i + ja) / 4 * 2 - 1, b = (j + jb) / 2 * 2 - 1;
                const bool aLonger = dot(bl.spanA, bl.spanA) >= dot(bl.spanB, bl.spanB);
                target = bl.position + (aLonger ? bl.spanA * a + bl.spanB * b : bl.spanA * b + bl.spanB * a);
                emit = std::max(0.0f, dot(facing, normalised(p - target)));
            } else {
                target = bl.position + spherePoint(order, kShadowSamples, turn) * bl.radius;
            }
            ++cast;
            const Float3 ray = target - p;
            const float along = length(ray);
            const float cosine = dot(n, ray) / std::max(along, 1e-3f);
            if (cosine <= 0 || emit <= 0) continue;
            // a ball light's own globe or glass does not shade it: stop short of the source
            const Float3 end = area ? target : target - ray * std::min(0.5f, bl.radius / std::max(along, 1.0f));
            if (!caster.occluded(p, end)) {
                seen += cosine * emit;
                ++visible;
            }
        }
        if (seen <= 0) continue;
        sum = sum + bl.colour * (seen / cast * atten);
    }
    return sum;
}

void runThreads(int threads, const std::function<void()>& work) {
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
}

}  // namespace

Float3 meanColour(const Picture& picture) {
    double sum[3] = {0, 0, 0};
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    if (count == 0 || picture.components < 3) return {0.5f, 0.5f, 0.5f};
    for (std::size_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) sum[k] += picture.pixels[i * picture.components + k];
    return {static_cast<float>(sum[0] / count / 255), static_cast<float>(sum[1] / count / 255),
            static_cast<float>(sum[2] / count / 255)};
}

BakedLightmaps bakeLightmaps(const WorldSpec& world, int threads, const TextureAlbedo& albedo) {
    BakedLightmaps out;
    out.cornerUvs.resize(world.meshes.size());
    threads = std::max(1, threads);

    // group meshes by lightmap name, in order of first appearance
    std::vector<Atlas> atlases;
    for (const MeshSpec& mesh : world.meshes)
        if (!mesh.lightmapName.empty() &&
            std::none_of(atlases.begin(), atlases.end(), [&](const Atlas& a) { return a.name == mesh.lightmapName; }))
            atlases.push_back({mesh.lightmapName, 256});

    std::vector<Chart> charts;
    for (std::size_t a = 0; a < atlases.size(); ++a) {
        const std::size_t first = charts.size();
        std::size_t roomIndex = 0;
        for (std::size_t m = 0; m < world.meshes.size(); ++m) {
            const MeshSpec& mesh = world.meshes[m];
            if (mesh.lightmapName != atlases[a].name) continue;
            const std::string& roomName = mesh.parentName == "Scene Root" ? mesh.name : mesh.parentName;
            for (std::size_t r = 0; r < world.roomNames.size(); ++r)
                if (world.roomNames[r] == roomName) roomIndex = r;
            out.cornerUvs[m].resize(mesh.polygons.size());
            for (std::size_t i = 0; i < mesh.polygons.size(); ++i) {
                const Polygon& poly = mesh.polygons[i];
                Chart c;
                c.mesh = static_cast<int>(m);
                c.polygon = static_cast<int>(i);
                c.atlas = static_cast<int>(a);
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
                    c.outline.push_back({s, t});
                    c.cs += s;
                    c.ct += t;
                }
                c.cs /= c.outline.size();
                c.ct /= c.outline.size();
                const MaterialSpec& material = world.materials[poly.material];
                c.gain = material.lightmapGain;
                const auto found = albedo.find(material.textureName);
                if (found != albedo.end()) c.albedo = found->second;
                c.room = roomIndex;
                charts.push_back(std::move(c));
            }
        }
        // the finest texel size whose charts fit; small rooms get 256 x 256
        bool packed = false;
        const float texels[] = {8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 64};
        auto tryPack = [&](float texel, int atlas) {
            std::vector<Chart*> order;
            for (std::size_t i = first; i < charts.size(); ++i) {
                layoutChart(charts[i], texel);
                order.push_back(&charts[i]);
            }
            return pack(order, atlas);
        };
        for (int atlas : {256, 512, 1024}) {
            for (float candidate : texels) {
                if (atlas == 256 && candidate > 14) break;
                if (tryPack(candidate, atlas)) {
                    atlases[a].size = atlas;
                    packed = true;
                    break;
                }
            }
            if (packed) break;
        }
        // a very large room: coarser texels until the charts fit the largest atlas
        for (float coarse = 64; !packed; coarse *= 1.5f) {
            atlases[a].size = 1024;
            packed = tryPack(coarse, 1024);
            if (coarse > 1e6f) return out;  // degenerate input: more charts than texels
        }
    }

    // Every room's faces carry their chart's index, so a bounce ray knows what it hit.
    RayCaster caster;
    for (std::size_t ci = 0; ci < charts.size(); ++ci) {
        const MeshSpec& mesh = world.meshes[charts[ci].mesh];
        if (!mesh.castsShadow) continue;
        const Polygon& p = mesh.polygons[charts[ci].polygon];
        for (std::size_t k = 1; k + 1 < p.corners.size(); ++k)
            caster.addTriangle(p.corners[0], p.corners[k], p.corners[k + 1], static_cast<int>(ci));
    }
    for (const MeshSpec& mesh : world.meshes) {
        if (!mesh.castsShadow || !mesh.lightmapName.empty()) continue;
        for (const Polygon& p : mesh.polygons)
            for (std::size_t k = 1; k + 1 < p.corners.size(); ++k)
                caster.addTriangle(p.corners[0], p.corners[k], p.corners[k + 1], kFurniture);
    }
    for (const auto& t : world.occluders) caster.addTriangle(t[0], t[1], t[2], kFurniture);
    for (const Obstacle& box : world.shadowBoxes) caster.addBox(box.min, box.max, kFurniture);
    caster.build();

    auto forEachChart = [&](const std::function<void(Chart&)>& job) {
        std::atomic<std::size_t> next{0};
        runThreads(threads, [&]() {
            for (std::size_t ci; (ci = next.fetch_add(1)) < charts.size();) job(charts[ci]);
        });
    };

    // Direct light and openness of every texel.
    forEachChart([&](Chart& c) {
        const std::size_t n = static_cast<std::size_t>(c.width) * c.height;
        c.direct.assign(n, Float3{0, 0, 0});
        c.open.assign(n, 1.0f);
        if (c.gain <= 0) return;
        for (int ty = 0; ty < c.height; ++ty)
            for (int tx = 0; tx < c.width; ++tx) {
                const Sample sample = sampleAt(c, static_cast<float>(tx), static_cast<float>(ty));
                const float hash = positionHash(sample.surface);
                const std::size_t i = static_cast<std::size_t>(ty) * c.width + tx;
                float open = 0;
                for (int k = 0; k < kOcclusionRays; ++k) {
                    const Float3 d = spherePoint(k, kOcclusionRays * 2, hash * 6.2831853f);
                    // the upper half of the spiral, turned onto the face's hemisphere
                    const Float3 dir = c.sAxis * d.x + c.tAxis * d.y + c.normal * std::abs(d.z);
                    if (!caster.occluded(sample.point, sample.point + dir * kOcclusionReach)) open += 1;
                }
                c.open[i] = open / kOcclusionRays;
                c.direct[i] = directLight(world, caster, sample.point, c.normal, hash);
            }
    });

    // What a face sends on: its colour times the light it received; glowing faces
    // (glass, lamps, the sky) their own colour, dimmed.
    std::vector<Float3> roomMean(world.roomNames.size(), Float3{0, 0, 0});
    std::vector<double> roomWeight(world.roomNames.size(), 0);
    for (const Chart& c : charts) {
        if (c.gain <= 0 || c.room >= roomMean.size()) continue;
        for (const Float3& v : c.direct) roomMean[c.room] = roomMean[c.room] + v;
        roomWeight[c.room] += static_cast<double>(c.direct.size());
    }
    for (std::size_t r = 0; r < roomMean.size(); ++r)
        if (roomWeight[r] > 0) roomMean[r] = roomMean[r] * static_cast<float>(1 / roomWeight[r]);
    auto ambientOf = [&](std::size_t room) {
        return room < world.roomAmbient.size() ? world.roomAmbient[room] : Float3{0, 0, 0};
    };
    auto outgoing = [&](const Chart& from, const RayCaster::Hit& hit, Float3 origin, Float3 dir) -> Float3 {
        if (!hit.found) return {0, 0, 0};
        if (hit.id < 0) {
            const Float3 lit = from.room < roomMean.size() ? roomMean[from.room] : Float3{0, 0, 0};
            return mul(kFurnitureAlbedo, lit + ambientOf(from.room));
        }
        const Chart& c = charts[static_cast<std::size_t>(hit.id)];
        if (c.gain <= 0) return c.albedo * 0.35f;
        if (dot(dir, c.normal) > 0) return {0, 0, 0};  // the back of a face
        const Float3 h = origin + dir * hit.distance;
        const float fx = (dot(h - c.origin, c.sAxis) - c.sMin) / std::max(1e-6f, c.sMax - c.sMin) * (c.width - 1);
        const float fy = (dot(h - c.origin, c.tAxis) - c.tMin) / std::max(1e-6f, c.tMax - c.tMin) * (c.height - 1);
        const int tx = std::clamp(static_cast<int>(std::lround(fx)), 0, c.width - 1);
        const int ty = std::clamp(static_cast<int>(std::lround(fy)), 0, c.height - 1);
        const std::size_t i = static_cast<std::size_t>(ty) * c.width + tx;
        return mul(c.albedo, c.direct[i] + ambientOf(c.room) * c.open[i]) * c.gain;
    };

    // One bounce, gathered by cosine-weighted rays on a coarse grid of each chart and
    // spread over its texels bilinearly (bounced light changes slowly across a face).
    forEachChart([&](Chart& c) {
        const std::size_t n = static_cast<std::size_t>(c.width) * c.height;
        c.bounce.assign(n, Float3{0, 0, 0});
        if (c.gain <= 0) return;
        const int gw = (c.width - 1 + kBounceStep - 1) / kBounceStep + 1;
        const int gh = (c.height - 1 + kBounceStep - 1) / kBounceStep + 1;
        const float stepX = static_cast<float>(c.width - 1) / (gw - 1), stepY = static_cast<float>(c.height - 1) / (gh - 1);
        std::vector<Float3> grid(static_cast<std::size_t>(gw) * gh);
        for (int gy = 0; gy < gh; ++gy)
            for (int gx = 0; gx < gw; ++gx) {
                const Sample sample = sampleAt(c, gx * stepX, gy * stepY);
                const float hash = positionHash(sample.surface);
                Float3 sum{0, 0, 0};
                for (int k = 0; k < kBounceRays; ++k) {
                    // stratified over the disc, lifted onto the hemisphere
                    const float u = (k + 0.5f) / kBounceRays;
                    const float r = std::sqrt(u);
                    const float a = 2.39996323f * k + hash * 6.2831853f;
                    const Float3 dir = c.sAxis * (r * std::cos(a)) + c.tAxis * (r * std::sin(a)) +
                                       c.normal * std::sqrt(std::max(0.0f, 1 - u));
                    sum = sum + outgoing(c, caster.nearest(sample.point, dir, kBounceReach), sample.point, dir);
                }
                grid[static_cast<std::size_t>(gy) * gw + gx] = sum * (kBounceGain / kBounceRays);
            }
        for (int ty = 0; ty < c.height; ++ty)
            for (int tx = 0; tx < c.width; ++tx) {
                const float fx = tx / stepX, fy = ty / stepY;
                const int x0 = std::min(gw - 2, static_cast<int>(fx)), y0 = std::min(gh - 2, static_cast<int>(fy));
                const float ax = fx - x0, ay = fy - y0;
                auto g = [&](int x, int y) { return grid[static_cast<std::size_t>(y) * gw + x]; };
                c.bounce[static_cast<std::size_t>(ty) * c.width + tx] =
                    lerp(lerp(g(x0, y0), g(x0 + 1, y0), ax), lerp(g(x0, y0 + 1), g(x0 + 1, y0 + 1), ax), ay);
            }
    });

    // The atlases: direct light, then bounce and ambient darkened where little is open.
    std::vector<std::vector<Float3>> light(atlases.size());
    for (std::size_t a = 0; a < atlases.size(); ++a)
        light[a].assign(static_cast<std::size_t>(atlases[a].size) * atlases[a].size, Float3{0, 0, 0});
    for (const Chart& c : charts) {
        std::vector<Float3>& target = light[c.atlas];
        const int size = atlases[c.atlas].size;
        for (int ty = -kPad; ty < c.height + kPad; ++ty)
            for (int tx = -kPad; tx < c.width + kPad; ++tx) {
                // the padding repeats the edge texels, so filtering never reaches a neighbour
                const int sx = std::clamp(tx, 0, c.width - 1), sy = std::clamp(ty, 0, c.height - 1);
                const std::size_t i = static_cast<std::size_t>(sy) * c.width + sx;
                Float3 value{1, 1, 1};
                if (c.gain > 0) {
                    const float occlusion = 0.15f + 0.85f * c.open[i];
                    value = (c.direct[i] + (c.bounce[i] + ambientOf(c.room)) * occlusion) * c.gain;
                }
                // soft shoulder: bright areas approach white without clipping hard
                for (float* ch : {&value.x, &value.y, &value.z}) *ch = 1 - std::exp(-1.6f * *ch);
                target[static_cast<std::size_t>(c.y + kPad + ty) * size + c.x + kPad + tx] = value;
            }
    }
    for (std::size_t a = 0; a < atlases.size(); ++a) {
        const int size = atlases[a].size;
        Picture picture(size, size, 3);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const Float3 v = light[a][static_cast<std::size_t>(y) * size + x];
                picture.set(x, y, v.x, v.y, v.z);
            }
        out.pictures[atlases[a].name] = std::move(picture);
    }

    for (const Chart& c : charts) {
        const Polygon& poly = world.meshes[c.mesh].polygons[c.polygon];
        const int size = atlases[c.atlas].size;
        auto& uvs = out.cornerUvs[c.mesh][c.polygon];
        for (Float3 q : poly.corners) {
            const float s = dot(q - c.origin, c.sAxis), t = dot(q - c.origin, c.tAxis);
            const float fx = (s - c.sMin) / std::max(1e-6f, c.sMax - c.sMin) * (c.width - 1);
            const float fy = (t - c.tMin) / std::max(1e-6f, c.tMax - c.tMin) * (c.height - 1);
            uvs.push_back({(c.x + kPad + 0.5f + fx) / size, (c.y + kPad + 0.5f + fy) / size, 0});
        }
    }
    return out;
}

}  // namespace veldmoor::content
