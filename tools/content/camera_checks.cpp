// Camera path rules. Times follow the saver's flight: one key segment per 1/0.075 ticks
// of 1/55 s, keys 0 .. K-2 shown, each segment interpolated linearly in position and
// field of view and spherically in orientation.
#include "tools/content/camera_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "tools/content/camera_paths.h"
#include "tools/content/ray_caster.h"

namespace veldmoor::content {

namespace {

// Judges the camera paths of a scene and returns the broken rules as lines of text. Meshes
// directly under the scene root give both the room bounds and the wall triangles, and the ray
// caster has to be built from these before any view is tested. Each path is then examined at its
// shown keys for staring, at dense samples for the eye's position, and in small steps near its end
// for framing. A Finding condenses each rule's offences into one message, while tallies of rooms
// gathered on the way feed the rules over the whole set, which come last.
constexpr float kPi = 3.14159265f;
constexpr float kFovScale = 28.648735f;             // stored field of view to degrees
// 1 / 4.125, about 0.242 s, so three seconds are 12.375 segments.
constexpr float kSecondsPerSegment = 1 / (0.075f * 55);

struct Box {
    Float3 min, max;
    // Strict on every side: a point exactly on a face is outside.
    bool contains(Float3 p) const {
        return min.x < p.x && p.x < max.x && min.y < p.y && p.y < max.y && min.z < p.z && p.z < max.z;
    }
};

Box boundsOf(const SceneMeshRecord& mesh) {
    // Starts inside out so that the first vertex sets both corners. A mesh without vertices stays
    // that way and contains no point.
    Box b{{999999, 999999, 999999}, {-999999, -999999, -999999}};
    for (Float3 p : mesh.positions) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

// The camera as the flight shows it at `t` key segments from the start.
struct View {
    Float3 eye, forward;
    float fovDegrees = 60;
};

// Needs at least one key, and rotations and fields of view as many as positions; checkCameraPaths
// turns other cameras away before it calls this.
View viewAt(const CameraRecord& camera, float t) {
    const int last = static_cast<int>(camera.positions.size()) - 2;
    t = std::clamp(t, 0.0f, static_cast<float>(std::max(last, 0)));
    // k stops one short of the last shown key, so the end of the flight is reached with f = 1 and
    // the unshown final key is not blended in. With 6 keys, t = 4 gives k = 3, n = 4, f = 1.
    const int k = std::min(static_cast<int>(t), std::max(last - 1, 0));
    const int n = std::min(k + 1, static_cast<int>(camera.positions.size()) - 1);
    const float f = t - static_cast<float>(k);
    // the saver flies the conjugates of the stored rotations
    const Rotation a = conjugate(camera.rotations[k]);
    Rotation b = conjugate(camera.rotations[n]);
    // A quaternion and its negative are the same rotation; flipping the sign makes the blend take
    // the shorter way round.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    // A linear blend, normalised below, follows the same arc as a spherical one. The two agree at
    // both keys and halfway, and differ slightly in timing between.
    Rotation q{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f};
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = {q.x / l, q.y / l, q.z / l, q.w / l};
    View v;
    v.eye = lerp(camera.positions[k], camera.positions[n], f);
    v.forward = normalised(rotate(q, Float3{0, 0, -1}));
    v.fovDegrees = (camera.fieldsOfView[k] + (camera.fieldsOfView[n] - camera.fieldsOfView[k]) * f) * kFovScale;
    return v;
}

// Is the subject in the middle of the view, nearer than any wall along the view ray and
// not hidden behind one?
bool frames(const View& v, const Subject& s, const RayCaster& walls, const CameraRules& rules) {
    const Float3 d = s.centre - v.eye;
    const float distance = length(d);
    if (distance > rules.farthestInRadii * s.radius) return false;
    // Within one unit of the centre the direction means little and the division could be by zero,
    // so the angle is not tested.
    if (distance > 1) {
        // Rounding can push the cosine just past 1, where acos gives NaN and the comparison below
        // would let any view pass.
        const float cosine = std::clamp(dot(v.forward, d * (1 / distance)), -1.0f, 1.0f);
        // With a 60 degree field of view and a share of 0.6 the centre may lie up to 0.6 * 30 = 18
        // degrees off the view axis.
        if (std::acos(cosine) > rules.coneShare * 0.5f * v.fovDegrees * kPi / 180) return false;
    }
    if (walls.occluded(v.eye, s.centre)) return false;
    // The view ray is followed only to the near side of the subject's sphere, so a wall behind the
    // subject does no harm. An eye inside the sphere has no reach left to test.
    const float reach = std::max(distance - s.radius, 0.0f);
    return reach <= 0 || !walls.occluded(v.eye, v.eye + v.forward * reach);
}

// Is `p` within the span of a doorway in the side of `box` at `side` (0..3: -x, +x, -y, +y)?
bool inDoorway(const RoomBox& box, int side, Float3 p, const std::vector<PortalRecord>& portals) {
    const int axis = side < 2 ? 0 : 1, other = 1 - axis;
    const float face = component(side % 2 == 0 ? box.min : box.max, axis);
    for (const PortalRecord& portal : portals) {
        if (portal.roomName != box.name || portal.points.empty()) continue;
        float lo = 1e9f, hi = -1e9f, wLo = 1e9f, wHi = -1e9f;
        for (Float3 q : portal.points) {
            lo = std::min(lo, component(q, other));
            hi = std::max(hi, component(q, other));
            wLo = std::min(wLo, component(q, axis));
            wHi = std::max(wHi, component(q, axis));
        }
        // The portal must be flat along the wall's axis and lie within 40 units of this face,
        // which rules out doorways in the other sides. After that only the horizontal span counts;
        // height is ignored.
        if (wHi - wLo < 1 && std::abs(wLo - face) < 40 && lo <= component(p, other) && component(p, other) <= hi)
            return true;
    }
    return false;
}

// Counts the offending samples of one rule on one camera and keeps the first as the message.
struct Finding {
    int count = 0;
    std::string first;
    void add(const std::string& what, Float3 p, float seconds) {
        if (count++ > 0) return;
        char where[96];
        std::snprintf(where, sizeof where, " at %.1f s (%.0f %.0f %.0f)", seconds, p.x, p.y, p.z);
        first = what + where;
    }
};

}  // namespace

bool isPassage(const std::string& roomName) {
    // Any name containing "corridor" counts, such as "corridor_e", but "porch" has to match whole.
    return roomName == "porch" || roomName.find("corridor") != std::string::npos;
}

std::vector<std::string> checkCameraPaths(const SceneRecord& scene, const WorldSpec& world,
                                          const std::vector<std::string>& names, const CameraRules& rules) {
    std::vector<std::string> problems;
    std::vector<Box> rooms;
    RayCaster walls;
    for (const SceneMeshRecord& mesh : scene.meshes) {
        // Other meshes neither make a room nor block a ray; furniture is judged through
        // world.obstacles instead.
        if (mesh.parentName != "Scene Root") continue;
        rooms.push_back(boundsOf(mesh));
        for (const auto& f : mesh.faces) walls.addTriangle(mesh.positions[f[0]], mesh.positions[f[1]], mesh.positions[f[2]]);
    }
    walls.build();
    // Finds the named room box around a point, unlike `rooms`, which holds mesh bounds without
    // names. A point between boxes gives null and is then left out of the wall clearance rule and
    // the room tally.
    auto inner = [&](Float3 p) -> const RoomBox* {
        for (const RoomBox& box : world.roomBoxes)
            if (Box{box.min, box.max}.contains(p)) return &box;
        return nullptr;
    };

    constexpr int kPerSegment = 10;
    std::map<std::string, int> pathsByRoom;
    int passageStarts = 0;
    char line[600];
    for (std::size_t c = 0; c < scene.cameras.size(); ++c) {
        const CameraRecord& camera = scene.cameras[c];
        char label[120];
        std::snprintf(label, sizeof label, "camera %zu%s%s%s", c, c < names.size() ? " (" : "",
                      c < names.size() ? names[c].c_str() : "", c < names.size() ? ")" : "");
        // Three keys are the fewest that show a segment, as the last key is never shown. A camera
        // refused here skips the tallies but still counts in the number of paths below.
        if (camera.positions.size() < 3 || camera.rotations.size() != camera.positions.size() ||
            camera.fieldsOfView.size() != camera.positions.size()) {
            problems.push_back(std::string(label) + ": fewer than 3 keys or keys of unequal counts");
            continue;
        }
        Finding outside, furniture, crossing, nearWall, staring, unframed;
        for (std::size_t k = 0; k + 1 < camera.positions.size(); ++k) {
            const View v = viewAt(camera, static_cast<float>(k));
            if (walls.occluded(v.eye, v.eye + v.forward * rules.closeWall))
                staring.add("looks at a wall from close by", v.eye, static_cast<float>(k) * kSecondsPerSegment);
        }
        const std::vector<Float3> samples = samplePath(camera, kPerSegment);
        std::map<std::string, int> samplesByRoom;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const Float3 p = samples[i];
            // Samples are evenly spaced in time, ten to a segment: sample 50 is 5 segments in, at
            // about 1.21 s.
            const float seconds = static_cast<float>(i) / kPerSegment * kSecondsPerSegment;
            if (std::none_of(rooms.begin(), rooms.end(), [&](const Box& b) { return b.contains(p); }))
                outside.add("is in no room", p, seconds);
            for (const Obstacle& o : world.obstacles) {
                const float m = rules.furnitureClearance;
                if (p.x > o.min.x - m && p.x < o.max.x + m && p.y > o.min.y - m && p.y < o.max.y + m &&
                    p.z > o.min.z - m && p.z < o.max.z + m) {
                    furniture.add("touches furniture", p, seconds);
                    // One obstacle is enough; a sample touching two still counts once.
                    break;
                }
            }
            // Each sample is joined to the next, so the tested stretches cover the path without
            // gaps.
            if (i + 1 < samples.size() && walls.occluded(p, samples[i + 1])) crossing.add("crosses a wall", p, seconds);
            if (const RoomBox* box = inner(p)) {
                ++samplesByRoom[box->name];
                // The order has to match the side numbers inDoorway takes: -x, +x, -y, +y.
                const float gaps[4] = {p.x - box->min.x, box->max.x - p.x, p.y - box->min.y, box->max.y - p.y};
                for (int side = 0; side < 4; ++side)
                    if (gaps[side] < rules.wallClearance && !inDoorway(*box, side, p, world.portals)) {
                        nearWall.add("comes near a wall outside a doorway", p, seconds);
                        break;
                    }
            }
        }
        // the closing stretch: every moment of it frames some subject
        const float end = static_cast<float>(camera.positions.size() - 2);
        const float stretch = rules.endSeconds / kSecondsPerSegment;
        // Steps of a quarter segment, about 0.06 s. A path of 40 keys ends at 38 and is tested
        // from 38 - 12.375 = 25.625 on; one shorter than the stretch is tested from its start. The
        // small tolerance keeps a last step that rounding puts just past the end.
        for (float t = std::max(0.0f, end - stretch); t <= end + 1e-3f; t += 0.25f) {
            const View v = viewAt(camera, t);
            const bool framed = std::any_of(world.subjects.begin(), world.subjects.end(),
                                            [&](const Subject& s) { return frames(v, s, walls, rules); });
            if (!framed) {
                std::snprintf(line, sizeof line, "frames no subject %.1f s before its end, looking towards (%.2f %.2f %.2f)",
                              (end - t) * kSecondsPerSegment, v.forward.x, v.forward.y, v.forward.z);
                unframed.add(line, v.eye, t * kSecondsPerSegment);
            }
        }
        for (const Finding* f : {&outside, &furniture, &crossing, &nearWall, &staring, &unframed})
            if (f->count > 0) {
                // Five offences against one rule give the first of them followed by "and 4 more".
                std::snprintf(line, sizeof line, "%s %s%s", label, f->first.c_str(),
                              f->count > 1 ? (" and " + std::to_string(f->count - 1) + " more").c_str() : "");
                problems.push_back(line);
            }

        const RoomBox* start = inner(camera.positions.front());
        if (start && isPassage(start->name)) ++passageStarts;
        const auto main = std::max_element(samplesByRoom.begin(), samplesByRoom.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        // The path is credited to the room holding most of its samples; on a tie the
        // alphabetically first name wins. A path with no sample in a room box is credited to none.
        if (main != samplesByRoom.end()) ++pathsByRoom[main->first];
    }

    const int paths = static_cast<int>(scene.cameras.size());
    if (paths < rules.minimumPaths) {
        std::snprintf(line, sizeof line, "%d camera paths, fewer than %d", paths, rules.minimumPaths);
        problems.push_back(line);
    }
    // Exactly the share is still allowed: of 16 paths at 0.25, four may start in a passage and a
    // fifth breaks the rule.
    if (static_cast<float>(passageStarts) > rules.passageStartShare * static_cast<float>(paths)) {
        std::snprintf(line, sizeof line, "%d of %d camera paths start in a corridor or the porch, more than %.0f %%",
                      passageStarts, paths, rules.passageStartShare * 100);
        problems.push_back(line);
    }
    for (const RoomBox& box : world.roomBoxes) {
        if (isPassage(box.name)) continue;
        const bool shown = std::any_of(world.subjects.begin(), world.subjects.end(),
                                       [&](const Subject& s) { return s.roomName == box.name; });
        // Rooms without a subject need no paths. Indexing the map gives 0 for a room that no path
        // was credited to, so such a room is reported too.
        if (shown && pathsByRoom[box.name] < rules.pathsPerRoom) {
            std::snprintf(line, sizeof line, "%s is where %d camera path(s) spend most of their time, fewer than %d",
                          box.name.c_str(), pathsByRoom[box.name], rules.pathsPerRoom);
            problems.push_back(line);
        }
    }
    return problems;
}

}  // namespace veldmoor::content
