// Catmull-Rom splines re-sampled by arc length, eased at both ends.
#include "tools/content/camera_paths.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace veldmoor::content {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFovScale = 28.648735f;  // the saver's radians-to-degrees factor for the stored value

Float3 catmullRom(Float3 p0, Float3 p1, Float3 p2, Float3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

struct Curve {
    std::vector<Float3> points;
    std::vector<float> lengths;  // cumulative
    Float3 at(float distance) const {
        distance = std::clamp(distance, 0.0f, lengths.back());
        const auto it = std::lower_bound(lengths.begin(), lengths.end(), distance);
        const std::size_t i = std::max<std::size_t>(1, static_cast<std::size_t>(it - lengths.begin()));
        if (i >= points.size()) return points.back();
        const float span = lengths[i] - lengths[i - 1];
        const float f = span > 0 ? (distance - lengths[i - 1]) / span : 0;
        return lerp(points[i - 1], points[i], f);
    }
};

Curve sampleSpline(const std::vector<Float3>& w) {
    Curve c;
    const std::size_t n = w.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Float3 p0 = i == 0 ? w[0] * 2.0f - w[1] : w[i - 1];
        const Float3 p3 = i + 2 >= n ? w[n - 1] * 2.0f - w[n - 2] : w[i + 2];
        for (int k = 0; k < 64; ++k) c.points.push_back(catmullRom(p0, w[i], w[i + 1], p3, k / 64.0f));
    }
    c.points.push_back(w.back());
    float total = 0;
    c.lengths.push_back(0);
    for (std::size_t i = 1; i < c.points.size(); ++i) {
        total += length(c.points[i] - c.points[i - 1]);
        c.lengths.push_back(total);
    }
    return c;
}

}  // namespace

CameraRecord makeCameraPath(const PathPlan& plan, int keys, float phase) {
    const Curve curve = sampleSpline(plan.wayPoints);
    const float total = curve.lengths.back();
    CameraRecord out;
    Rotation previous{};
    const int flown = keys - 1;  // keys 0 .. keys-2 are shown
    for (int k = 0; k < keys; ++k) {
        const float u = static_cast<float>(std::min(k, flown - 1)) / (flown - 1);
        // half linear, half smoothstep: the camera eases in and out without stopping dead
        const float eased = 0.5f * u + 0.5f * (u * u * (3 - 2 * u));
        const float s = eased * total;
        const Float3 eye = curve.at(s);
        const float look = 260;
        Float3 ahead = plan.lookAt ? *plan.lookAt - eye
                       : s + look <= total ? curve.at(s + look) - eye
                                           : curve.at(total) - curve.at(total - look);
        ahead.z = 0;
        ahead = normalised(ahead);
        // the focus takes over smoothly from focusFrom on
        float focusWeight = 0;
        if (plan.focus) {
            const float f = std::clamp((u - plan.focusFrom) / 0.2f, 0.0f, 1.0f);
            focusWeight = plan.focusFrom <= 0 ? 1.0f : f * f * (3 - 2 * f);
            Float3 toFocus = *plan.focus - eye;
            toFocus.z = 0;
            ahead = normalised(lerp(ahead, normalised(toFocus), focusWeight));
        }
        const float sway = 0.10f * std::sin(2 * kPi * (u * 1.3f + phase));
        const float yaw = std::atan2(ahead.y, ahead.x) + sway;
        float pitch = plan.pitchDegrees * kPi / 180 + 0.04f * std::sin(2 * kPi * (u * 0.9f + phase * 1.7f));
        if (plan.focus) {
            const Float3 d = *plan.focus - eye;
            pitch += (std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y)) - pitch) * focusWeight;
            const float l = std::clamp((u - plan.liftFrom) / 0.2f, 0.0f, 1.0f);
            pitch += plan.focusLift * kPi / 180 * focusWeight * l * l * (3 - 2 * l);
        }
        const Float3 forward{std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), std::sin(pitch)};
        const Float3 right = normalised(cross(forward, Float3{0, 0, 1}));
        const Float3 up = cross(right, forward);
        // camera space: x right, y up, looking down -z
        Rotation orientation = rotationFromAxes(right, up, -forward);
        if (k > 0 && orientation.x * previous.x + orientation.y * previous.y + orientation.z * previous.z +
                             orientation.w * previous.w < 0)
            orientation = {-orientation.x, -orientation.y, -orientation.z, -orientation.w};
        previous = orientation;
        out.positions.push_back(eye);
        // the saver conjugates the stored rotation when it reads the path
        out.rotations.push_back(conjugate(orientation));
        const float fov = plan.fovDegrees + plan.fovSwing * std::sin(2 * kPi * (u * 0.7f + phase * 0.6f));
        out.fieldsOfView.push_back(fov / kFovScale);
    }
    return out;
}

std::vector<Float3> samplePath(const CameraRecord& camera, int perSegment) {
    std::vector<Float3> out;
    const std::size_t n = camera.positions.size();
    for (std::size_t k = 0; k + 2 < n; ++k)
        for (int i = 0; i < perSegment; ++i)
            out.push_back(lerp(camera.positions[k], camera.positions[k + 1], static_cast<float>(i) / perSegment));
    if (n >= 2) out.push_back(camera.positions[n - 2]);
    return out;
}

std::vector<Float3> orbitPoints(Float3 centre, float rx, float ry, float fromDegrees, float toDegrees, float z0,
                                float z1) {
    const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(toDegrees - fromDegrees) / 45.0f)));
    std::vector<Float3> points;
    for (int i = 0; i <= steps; ++i) {
        const float f = static_cast<float>(i) / steps;
        const float a = (fromDegrees + (toDegrees - fromDegrees) * f) * kPi / 180;
        points.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a), z0 + (z1 - z0) * f});
    }
    return points;
}

namespace {

// Where things are, read from the world: rooms by name, the doorways between them and
// the subjects in them.
class Layout {
public:
    explicit Layout(const WorldSpec& world) : world_(world) {}

    // A point `dx`, `dy` from the middle of a room's floor, `z` above it.
    Float3 at(const std::string& room, float dx, float dy, float z) const {
        const RoomBox* box = find(room);
        if (!box) return {dx, dy, z};
        return {(box->min.x + box->max.x) / 2 + dx, (box->min.y + box->max.y) / 2 + dy, box->min.z + z};
    }

    // The middle of the doorway between two rooms, `z` above the floor.
    Float3 door(const std::string& a, const std::string& b, float z) const {
        for (const PortalRecord& p : world_.portals) {
            if (!((p.roomName == a && p.targetName == b) || (p.roomName == b && p.targetName == a))) continue;
            Float3 sum, low{1e9f, 1e9f, 1e9f};
            for (Float3 q : p.points) {
                sum = sum + q;
                low.z = std::min(low.z, q.z);
            }
            sum = sum * (1.0f / static_cast<float>(p.points.size()));
            return {sum.x, sum.y, low.z + z};
        }
        // no such doorway: halfway between the rooms' middles, which the checks will reject
        return lerp(at(a, 0, 0, z), at(b, 0, 0, z), 0.5f);
    }

    // The centre of the first of `names` among the room's subjects; without one, the room's
    // middle (the checks then report the path's end).
    Float3 subject(const std::string& room, std::initializer_list<const char*> names) const {
        for (const char* name : names)
            for (const Subject& s : world_.subjects)
                if (s.roomName == room && s.name == name) return s.centre;
        return at(room, 0, 0, 120);
    }

private:
    const RoomBox* find(const std::string& room) const {
        for (const RoomBox& box : world_.roomBoxes)
            if (box.name == room) return &box;
        return nullptr;
    }

    const WorldSpec& world_;
};

}  // namespace

std::vector<PathPlan> interiorPathPlans(const WorldSpec& world) {
    const Layout l(world);
    std::vector<PathPlan> plans;
    // A flight that looks ahead along its way-points and turns to `focus` from `focusFrom`
    // of its length on (from the start when focusFrom is 0: the view stays on it).
    auto add = [&](std::string name, std::vector<Float3> points, Float3 focus, float focusFrom, float fov = 60,
                   float pitch = -5) {
        PathPlan p;
        p.name = std::move(name);
        p.wayPoints = std::move(points);
        p.fovDegrees = fov;
        p.pitchDegrees = pitch;
        p.focus = focus;
        p.focusFrom = focusFrom;
        plans.push_back(std::move(p));
    };

    const Float3 clock = l.subject("hall", {"clock"});
    // the middle of the clock's case, a little above the subject's centre
    const Float3 clockFace = clock + Float3{0, 0, 35};
    const Float3 chandelier = l.subject("hall", {"chandelier"});
    const Float3 globe = l.subject("library", {"globe"});
    const Float3 blackboard = l.subject("classroom", {"blackboard"});
    const Float3 fireplace = l.subject("study", {"fireplace"});
    const Float3 greenery = l.subject("greenhouse", {"basin", "plant beds"});
    const Float3 orrery = l.subject("starchamber", {"orrery"});

    // Rooms and their half-sizes, for reading the offsets below: hall 600 x 700 (columns at
    // +-330 both ways), library 700 x 900, classroom 450 x 600, study 500 x 500,
    // greenhouse 550 x 600 (beds either side of a middle aisle), star chamber 600 x 600
    // (the orrery in the middle), corridors 600 long and 150 wide, porch 300 x 300.
    // Every path keeps 80 units or more from the walls outside the doorways, and flies
    // over the tables, desks and beds rather than between them.

    // The hall: in from the porch to the clock, round the chandelier, round the columns.
    add("porch into the hall",
        {l.at("porch", 0, -210, 170), l.at("porch", 0, 0, 172), l.door("porch", "hall", 178), l.at("hall", 0, -280, 195),
         l.at("hall", 36, 0, 210), l.at("hall", 180, 420, 205), l.at("hall", 440, 500, 195)},
        clockFace, 0.7f, 56);
    // a little above its ring of candles, looking down past it to the floor and the walls
    // rather than up at the ceiling
    add("round the chandelier", orbitPoints(chandelier, 280, 280, -90, 310, 575, 600), chandelier - Float3{0, 0, 50}, 0,
        62);
    add("round the hall's columns",
        {l.at("hall", -470, 470, 250), l.at("hall", -480, 0, 240), l.at("hall", -460, -470, 235),
         l.at("hall", 0, -520, 230), l.at("hall", 420, -470, 230), l.at("hall", 480, 0, 222),
         l.at("hall", 490, 260, 212), l.at("hall", 470, 430, 205), l.at("hall", 370, 475, 198)},
        clockFace, 0.75f, 60);
    // the columns pass before the view, which stays on the middle of the hall
    plans.back().lookAt = l.at("hall", 0, 0, 0);

    // The library: in from the corridor to the globe, over the reading tables, round the globe.
    add("east corridor into the library",
        {l.at("corridor_e", 170, 0, 175), l.door("corridor_e", "library", 180), l.at("library", -400, 0, 200),
         l.at("library", -60, 0, 225), l.at("library", 200, 150, 225), l.at("library", 300, 380, 195)},
        globe, 0.72f);
    add("over the reading tables",
        {l.at("library", 490, -600, 430), l.at("library", -60, -560, 440), l.at("library", -410, -420, 430),
         l.at("library", -460, 0, 420), l.at("library", -310, 420, 400), l.at("library", 90, 560, 380),
         l.at("library", 440, 420, 300), l.at("library", 470, 360, 220)},
        globe, 0.75f, 64, -14);
    // clear of the gallery along the north cases
    add("round the globe", orbitPoints({globe.x - 50, globe.y - 100, 0}, 220, 190, 200, 560, 205, 195), globe, 0, 56);

    // The classroom: in from the corridor, round the desks, a sweep before the blackboard.
    add("east corridor into the classroom",
        {l.at("corridor_e", -230, 0, 172), l.at("corridor_e", 10, -10, 174), l.door("corridor_e", "classroom", 182),
         l.at("classroom", 0, -380, 235), l.at("classroom", -170, -220, 270), l.at("classroom", -290, 20, 290),
         l.at("classroom", -120, 240, 270), l.at("classroom", 120, 160, 250)},
        blackboard, 0.65f, 60, -10);
    add("round the desks",
        {l.at("classroom", 260, -380, 270), l.at("classroom", -150, -400, 280), l.at("classroom", -330, -250, 290),
         l.at("classroom", -330, 250, 300), l.at("classroom", -150, 420, 300), l.at("classroom", 0, 300, 270),
         l.at("classroom", 100, 50, 235), l.at("classroom", 150, 0, 220)},
        blackboard, 0.7f, 62, -12);
    {
        // a sweep that closes in: from 620 units out to 400
        std::vector<Float3> sweep = orbitPoints(blackboard, 460, 480, 130, 205, 310, 250);
        for (std::size_t i = 0; i < sweep.size(); ++i) {
            const float scale = 1.3f - 0.45f * static_cast<float>(i) / static_cast<float>(sweep.size() - 1);
            sweep[i].x = blackboard.x + (sweep[i].x - blackboard.x) * scale;
            sweep[i].y = blackboard.y + (sweep[i].y - blackboard.y) * scale;
        }
        add("before the blackboard", sweep, blackboard, 0, 58);
    }

    // The study: in from the corridor to the fire, an arc before the fireplace, round the room.
    add("west corridor into the study",
        {l.at("corridor_w", -170, 0, 175), l.door("study", "corridor_w", 180), l.at("study", 250, 40, 215),
         l.at("study", -20, 160, 240), l.at("study", -230, 100, 240), l.at("study", -60, -150, 220)},
        fireplace, 0.68f);
    add("before the fireplace", orbitPoints(fireplace, 420, 470, 22, 158, 240, 275), fireplace, 0,
        58);
    add("round the study",
        {l.at("study", -300, 330, 300), l.at("study", -50, 360, 310), l.at("study", 270, 300, 300),
         l.at("study", 320, -20, 275), l.at("study", 80, -170, 245)},
        fireplace, 0.65f, 64, -12);

    // The greenhouse: in from the hall, round the beds, up the middle aisle.
    add("hall into the greenhouse",
        {l.at("hall", -330, 0, 180), l.door("corridor_w", "hall", 182), l.at("corridor_w", 230, 0, 182),
         l.at("corridor_w", 10, -15, 184), l.door("greenhouse", "corridor_w", 190), l.at("greenhouse", 0, 330, 240),
         l.at("greenhouse", 200, 370, 280), l.at("greenhouse", 270, 430, 290)},
        greenery, 0.72f);
    // round the basin, inside the palms' crowns and clear of the reeds by the door
    add("round the greenhouse beds", orbitPoints(l.at("greenhouse", 0, 20, 0), 230, 300, 100, 460, 285, 320), greenery,
        0, 62);
    add("up the greenhouse aisle",
        {l.at("greenhouse", 0, -440, 290), l.at("greenhouse", 0, -220, 320), l.at("greenhouse", 0, 0, 340),
         l.at("greenhouse", 0, 260, 340), l.at("greenhouse", -50, 360, 320), l.at("greenhouse", -60, 400, 300)},
        greenery, 0.7f, 62, -20);

    // The star chamber: from the hall to the orrery, round it, and under the dome.
    add("hall into the star chamber",
        {l.at("hall", 0, -280, 172), l.at("hall", 0, 250, 178), l.door("hall", "corridor_n", 182),
         l.at("corridor_n", 0, 0, 186), l.door("corridor_n", "starchamber", 192), l.at("starchamber", -60, -400, 225),
         l.at("starchamber", -180, -330, 250)},
        orrery, 0.75f, 60, -3);
    {
        // a turn high over the planets, then down inside the instruments with the view raised
        // above the orrery, so the starry dome fills the top of the frame for the rest of it
        std::vector<Float3> orbit = orbitPoints(orrery, 420, 420, 270, 720, 0, 0);
        for (std::size_t i = 0; i < orbit.size(); ++i) {
            const float f = std::min(1.0f, static_cast<float>(i) / 3.5f), down = f * f * (3 - 2 * f);
            const float radius = 420 - 70 * down;
            orbit[i] = {orrery.x + (orbit[i].x - orrery.x) * radius / 420, orrery.y + (orbit[i].y - orrery.y) * radius / 420,
                        370 - 145 * down};
        }
        add("round the orrery", orbit, orrery, 0, 64);
        plans.back().focusLift = 14;
        plans.back().liftFrom = 0.12f;
    }
    add("under the dome",
        {l.at("starchamber", 0, -450, 200), l.at("starchamber", -150, -300, 240), l.at("starchamber", -430, 0, 300),
         l.at("starchamber", -300, 330, 340), l.at("starchamber", 0, 430, 360), l.at("starchamber", 430, 40, 330),
         l.at("starchamber", 380, -160, 300)},
        orrery, 0.62f, 64, 14);

    // Each extra wing: from the room before it through its corridor to the reading tables,
    // and round them.
    for (const RoomBox& box : world.roomBoxes) {
        const std::string& room = box.name;
        if (room.rfind("wing", 0) != 0 || room.size() < 5 || room.compare(room.size() - 5, 5, "_room") != 0) continue;
        const std::string corridor = room.substr(0, room.size() - 4) + "corridor";
        std::string previous;
        for (const PortalRecord& p : world.portals)
            if (p.roomName == corridor && p.targetName != room) previous = p.targetName;
        const Float3 tables = l.subject(room, {"reading tables"});
        const Float3 entry = l.door(previous, corridor, 170);
        add("into " + room,
            {entry + Float3{0, 150, 0}, entry, l.at(corridor, 0, 0, 175), l.door(corridor, room, 185),
             l.at(room, 0, 300, 220), l.at(room, 150, -100, 250), l.at(room, 320, -330, 270), l.at(room, 260, -380, 270)},
            tables, 0.7f);
        add("round " + room, orbitPoints(l.at(room, 0, 0, 0), 380, 380, 90, 450, 300, 330), tables, 0, 62);
    }
    return plans;
}

}  // namespace veldmoor::content
