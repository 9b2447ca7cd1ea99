// Catmull-Rom splines re-sampled by arc length, eased at both ends.
#include "tools/content/camera_paths.h"

#include <algorithm>
#include <cmath>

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
        Float3 ahead = s + look <= total ? curve.at(s + look) - eye : curve.at(total) - curve.at(total - look);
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

std::vector<PathPlan> interiorPathPlans(int wings) {
    std::vector<PathPlan> plans;
    auto add = [&](std::vector<Float3> points, float fov, float pitch) {
        PathPlan p;
        p.wayPoints = std::move(points);
        p.fovDegrees = fov;
        p.pitchDegrees = pitch;
        plans.push_back(std::move(p));
        return &plans.back();
    };
    // porch into the entrance hall
    add({{0, -1250, 170}, {0, -950, 170}, {0, -715, 175}, {0, -450, 190}, {120, -100, 210}, {150, 200, 230},
         {250, 450, 250}},
        60, -5);
    // a slow rising turn inside the ring of columns
    {
        std::vector<Float3> loop;
        for (int i = 0; i <= 10; ++i) {
            const float a = -kPi / 2 + i * kPi / 4;
            loop.push_back({260 * std::cos(a), 260 * std::sin(a), 300 + 15.0f * i});
        }
        add(loop, 66, -2);
    }
    // hall, east corridor, library
    add({{-250, 0, 170}, {200, 0, 170}, {615, 0, 172}, {1000, 0, 175}, {1500, 0, 175}, {1845, 0, 178},
         {2150, 0, 190}, {2650, 150, 230}, {3000, 0, 260}},
        60, -4);
    // the library from above the reading tables
    add({{2100, -600, 420}, {2700, -650, 450}, {3050, -300, 430}, {3050, 300, 400}, {2700, 650, 380},
         {2100, 600, 360}, {2000, 0, 380}, {2150, -350, 420}},
        64, -14);
    // east corridor into the classroom
    {
        PathPlan* p = add({{800, 0, 170}, {1250, 0, 170}, {1350, 80, 172}, {1350, 165, 178}, {1350, 400, 200},
                           {1250, 700, 260}, {1150, 1050, 280}, {1300, 1250, 260}, {1420, 1000, 230}, {1380, 700, 210}},
                          60, -10);
        // the second half turns towards the blackboard
        p->focus = Float3{1795, 780, 230};
        p->focusFrom = 0.5f;
    }
    // west corridor into the study
    add({{-800, 0, 170}, {-1300, 0, 170}, {-1845, 0, 172}, {-2100, 0, 180}, {-2400, 150, 200}, {-2600, -100, 210},
         {-2450, -300, 230}},
        60, -6);
    // west corridor into the greenhouse
    {
        PathPlan* p = add({{-800, 0, 170}, {-1200, 0, 170}, {-1250, -90, 172}, {-1250, -165, 175}, {-1250, -400, 190},
                           {-1250, -780, 210}, {-1250, -1150, 220}, {-1550, -1200, 250}},
                          62, -6);
        // at the far end the view turns back to the plants
        p->focus = Float3{-1500, -780, 130};
        p->focusFrom = 0.6f;
    }
    // hall, north corridor, star chamber
    add({{0, -200, 170}, {0, 300, 175}, {0, 715, 178}, {0, 1300, 185}, {0, 1945, 190}, {0, 2150, 200},
         {-300, 2350, 230}, {-380, 2650, 260}, {-200, 2900, 280}},
        60, -3)->focus = Float3{0, 2560, 190};
    // round the orrery, looking at it
    {
        std::vector<Float3> loop;
        for (int i = 0; i <= 10; ++i) {
            const float a = kPi + i * kPi / 4.5f;
            loop.push_back({400 * std::cos(a), 2560 + 400 * std::sin(a), 320 + 6.0f * i});
        }
        PathPlan* p = add(loop, 58, 0);
        p->focus = Float3{0, 2560, 140};
    }
    // a drone's flight from the porch over into the hall
    add({{-150, -1200, 300}, {150, -1000, 310}, {0, -800, 290}, {0, -715, 290}, {0, -400, 330}, {-150, -100, 380},
         {0, 250, 420}},
        66, -12);
    // back from the library to the hall
    add({{3000, 300, 200}, {2300, 0, 180}, {1845, 0, 175}, {1200, 0, 175}, {615, 0, 175}, {200, -100, 200},
         {-150, -280, 240}},
        60, -4);
    // the study from above
    {
        PathPlan* p = add({{-2000, 300, 330}, {-2400, 350, 360}, {-2700, 0, 340}, {-2400, -300, 330}, {-2080, -250, 320}},
                          64, -12);
        // round the room, ending on the fire in the hearth
        p->focus = Float3{-2360, -430, 110};
        p->focusFrom = 0.55f;
    }
    // each extra wing: from the room before it through the corridor into its reading room
    for (int k = 1; k <= wings; ++k) {
        const float top = -1360.0f - (k - 1) * 1860.0f;
        const float roomTop = top - 630, roomBottom = top - 1830, mid = (roomTop + roomBottom) / 2;
        add({{0, top + 150, 170}, {0, top + 15, 172}, {0, top - 300, 175}, {0, top - 615, 180}, {0, roomTop - 300, 200},
             {0, mid, 230}, {150, mid - 300, 250}, {0, roomBottom + 250, 260}},
            60, -6);
    }
    return plans;
}

}  // namespace veldmoor::content
