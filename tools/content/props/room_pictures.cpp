// The rooms' pictures, painted in floating point: broad shapes first (sky, hills, a
// figure, fruit), then a light brush texture, canvas weave and a varnish that darkens
// towards the edges, so that each reads as an oil painting at a glance. Chalk writing
// uses a 5 x 7 letter grid drawn with a soft, broken stroke.
#include "tools/content/props/room_pictures.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/content/content_math.h"

namespace veldmoor::content::props {

namespace {

using Colour = Float3;

// Paints each picture on a Canvas of floating-point colours and converts it at the end with
// picture(). A painter fills the whole canvas from a colour function, then lays shapes over it
// with blend or direct pixel loops, so later steps cover earlier ones and their order is the depth
// of the scene. The landscapes, seascape, portraits and still life finish with finishAsOil, which
// must come last to give all layers one surface; maps, boards, books and shades skip it. Noise
// depends on position alone, while Random is a sequence, so adding or moving a draw changes
// everything drawn after it.
constexpr float kTau = 6.2831853f;

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
// The limits may be given in falling order for a ramp that goes down: smoothstep(0.12, 0.03, d) is
// 0 at d = 0.12 and 1 at d = 0.03. Equal limits would divide by zero.
float smoothstep(float a, float b, float x) {
    const float t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}
// Clamping lets callers pass plain linear expressions as weights, such as depth below a ridge
// times 5, without limiting them first.
Colour mix(Colour a, Colour b, float t) { return a + (b - a) * clamp01(t); }

// Value noise (not tiling: pictures are framed, never repeated).
class Noise {
public:
    explicit Noise(std::uint32_t seed) : seed_(seed * 2246822519u + 3266489917u) {}
    // Casting a negative coordinate to unsigned wraps in a defined way, so the lattice extends to
    // both sides of zero. finishAsOil relies on this, as its rotated coordinates go below 0.
    float lattice(int x, int y) const {
        std::uint32_t h = seed_ ^ (static_cast<std::uint32_t>(x) * 374761393u) ^ (static_cast<std::uint32_t>(y) * 668265263u);
        h = (h ^ (h >> 13)) * 1274126177u;
        h ^= h >> 16;
        return static_cast<float>(h & 0xffffff) / 16777215.0f;
    }
    float at(float x, float y) const {
        // floor, not a plain cast, keeps the noise continuous below zero: x = -0.3 belongs to cell
        // -1 with fraction 0.7, whereas a cast would put it in cell 0 with a negative fraction.
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        const float fx = x - ix, fy = y - iy;
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const float a = lattice(ix, iy), b = lattice(ix + 1, iy), c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
        return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
    }
    float fractal(float x, float y, int octaves) const {
        float sum = 0, weight = 0, w = 1, f = 1;
        for (int o = 0; o < octaves; ++o, w *= 0.5f, f *= 2) {
            // The shift per octave moves the lattices against each other; without it the corners
            // of all octaves would coincide at the origin and show as a pattern. As the sum is
            // divided by the weights, at least one octave is needed.
            sum += at(x * f + o * 17.3f, y * f + o * 9.1f) * w;
            weight += w;
        }
        return sum / weight;
    }

private:
    std::uint32_t seed_;
};

// A picture in floating point, row 0 at the top, u across and v down in [0, 1].
struct Canvas {
    int width, height;
    std::vector<Colour> px;
    // The width is widened to size_t before the multiplication, so the product is not formed in
    // int. The pixel index below does the same.
    Canvas(int w, int h) : width(w), height(h), px(static_cast<std::size_t>(w) * h) {}
    template <typename Fn>
    void fill(Fn colourAt) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                px[static_cast<std::size_t>(y) * width + x] = colourAt((x + 0.5f) / width, (y + 0.5f) / height);
    }
    // Blends `colour` by alpha(u, v) over the pixels of the box u0..u1, v0..v1.
    template <typename Fn>
    void blend(float u0, float v0, float u1, float v1, Colour colour, Fn alphaAt) {
        // The box only limits the work; the shape comes from alphaAt. It is widened by a pixel on
        // each side and cut to the canvas, so alphaAt is also asked about points just outside the
        // box and should return 0 there. With u0 = 0.2 on 256 pixels, 51.2 becomes 51, then 50.
        const int x0 = std::max(0, static_cast<int>(u0 * width) - 1), x1 = std::min(width - 1, static_cast<int>(u1 * width) + 1);
        const int y0 = std::max(0, static_cast<int>(v0 * height) - 1), y1 = std::min(height - 1, static_cast<int>(v1 * height) + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float a = clamp01(alphaAt((x + 0.5f) / width, (y + 0.5f) / height));
                Colour& p = px[static_cast<std::size_t>(y) * width + x];
                // Blends into what is already there, so overlapping calls build up: two passes at
                // alpha 0.5 leave a quarter of the original colour.
                p = mix(p, colour, a);
            }
    }
    // Copies the rows in order without flipping, so row 0 of the result is the top of the
    // painting. Alpha is set to 1 throughout.
    Picture picture(int components = 3) const {
        Picture out(width, height, components);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Colour c = px[static_cast<std::size_t>(y) * width + x];
                out.set(x, y, c.x, c.y, c.z, 1);
            }
        return out;
    }
};

// Brush texture, canvas weave and a varnished edge over a finished painting.
void finishAsOil(Canvas& c, const Noise& n, float strokeAngle) {
    const float ca = std::cos(strokeAngle), sa = std::sin(strokeAngle);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const float u = (x + 0.5f) / c.width, v = (y + 0.5f) / c.height;
            // strokes: noise stretched along the stroke direction
            const float along = (u * ca + v * sa) * 10, across = (-u * sa + v * ca) * 90;
            // Position is scaled by 10 along the stroke and by 90 across it, so a noise cell is
            // nine times as long as it is wide. Subtracting 0.5 makes the stroke lighten as often
            // as it darkens, which leaves the overall brightness alone.
            const float stroke = n.at(along + 40, across) - 0.5f;
            // A checkerboard of single pixels, 1.2 percent up or down: the exclusive or is 1 where
            // just one of x and y is odd.
            const float weave = ((x % 2) ^ (y % 2)) ? 0.012f : -0.012f;
            const float du = u - 0.5f, dv = v - 0.5f;
            // Depends on the squared distance from the centre: the centre keeps full brightness,
            // the middle of an edge about 80 percent, and a corner, at 0.5, about 51 percent.
            const float varnish = 1 - 0.55f * std::pow(du * du + dv * dv, 1.3f) * 2.2f;
            Colour& p = c.px[static_cast<std::size_t>(y) * c.width + x];
            p = p * ((1 + stroke * 0.14f + weave) * varnish);
            // Mixing in half of a warmer copy takes 7 percent off blue and hardly touches red,
            // which yellows the picture slightly.
            p = mix(p, Colour{p.x * 1.02f + 0.01f, p.y * 0.98f + 0.008f, p.z * 0.86f}, 0.5f);  // aged varnish
        }
}

// A ridge line across the picture: its height at u.
float ridge(const Noise& n, float u, float base, float amplitude, float scale, float offset) {
    // v grows downwards, so subtracting raises the ridge. Noise of 0.5 gives exactly `base`, and
    // the line stays within `amplitude` of it. Each ridge passes its own offset to read a
    // different slice of the same noise.
    return base - amplitude * (n.fractal(u * scale + offset, offset, 4) - 0.5f) * 2;
}

Canvas landscape(std::uint32_t seed, bool dusk) {
    const Noise n(seed);
    Canvas c(256, 256);
    const Colour skyTop = dusk ? Colour{0.28f, 0.3f, 0.5f} : Colour{0.33f, 0.52f, 0.74f};
    const Colour skyLow = dusk ? Colour{0.95f, 0.62f, 0.36f} : Colour{0.86f, 0.84f, 0.72f};
    const Colour far = dusk ? Colour{0.45f, 0.38f, 0.5f} : Colour{0.5f, 0.58f, 0.68f};
    const Colour mid = dusk ? Colour{0.3f, 0.28f, 0.22f} : Colour{0.36f, 0.5f, 0.26f};
    const Colour near = dusk ? Colour{0.24f, 0.2f, 0.15f} : Colour{0.22f, 0.3f, 0.13f};
    const float horizon = 0.58f;
    // Works from far to near: each band overwrites `out` where v lies below its line, so the
    // sequence sky, far hills, middle ground, water, foreground must be kept.
    c.fill([&](float u, float v) {
        Colour sky = mix(skyTop, skyLow, std::pow(v / horizon, 1.6f));
        // The last factor thins the clouds towards the horizon. It turns negative below it, which
        // the clamp in mix treats as no cloud.
        const float cloud = smoothstep(0.52f, 0.72f, n.fractal(u * 4, v * 9, 5)) * (1 - v / horizon);
        sky = mix(sky, dusk ? Colour{0.98f, 0.78f, 0.62f} : Colour{0.97f, 0.96f, 0.92f}, cloud * 0.85f);
        if (dusk) {  // the low sun
            const float d = std::hypot((u - 0.68f) * 1.0f, (v - 0.5f) * 1.0f);
            sky = mix(sky, Colour{1.0f, 0.9f, 0.6f}, smoothstep(0.12f, 0.03f, d));
        }
        Colour out = sky;
        const float farLine = ridge(n, u, 0.5f, 0.12f, 2.2f, 3.0f);
        // Haze is strongest on the ridge itself, 35 percent of the low sky colour, and has faded
        // out a sixth of the picture's height below it.
        if (v > farLine) out = mix(far, skyLow, 0.35f * (1 - (v - farLine) * 6));
        const float midLine = ridge(n, u, 0.6f, 0.07f, 3.0f, 11.0f);
        if (v > midLine) out = mix(mid * 1.15f, mid * 0.8f, (v - midLine) * 4 + n.fractal(u * 12, v * 12, 3) * 0.5f);
        // a lake in the lower middle mirrors the sky
        const float lakeTop = 0.7f, lakeHalf = 0.28f - (v - lakeTop) * 0.8f;
        const bool lake = !dusk && v > lakeTop && v < 0.84f && std::abs(u - 0.45f) < lakeHalf + 0.04f * std::sin(v * 40);
        if (lake) {
            // Mirrors the height: the far shore at 0.7 reads the sky at the horizon, 0.58, while v
            // = 0.8 reads it at 0.4, further up.
            const float mv = horizon - (v - lakeTop) * 1.8f;
            out = mix(mix(skyTop, skyLow, mv), far, 0.35f) * (0.9f + 0.1f * std::sin(v * 300));
        }
        // a river winding to the sun at dusk
        if (dusk && v > midLine + 0.02f) {
            // Swing and width both grow with the distance below 0.6, which gives the perspective:
            // the half width is 0.01 at v = 0.6 and 0.046 at v = 0.8.
            const float centre = 0.62f + 0.12f * std::sin(v * 14) * (v - 0.6f) * 3;
            const float half = 0.01f + (v - 0.6f) * 0.18f;
            if (std::abs(u - centre) < half) out = mix(Colour{0.95f, 0.7f, 0.45f}, Colour{0.6f, 0.4f, 0.35f}, (v - 0.6f) * 2);
        }
        // The left bank rises towards the frame by up to 0.15 at u = 0, making ground for the four
        // large trees placed there.
        const float nearLine = ridge(n, u, 0.86f, 0.08f, 2.0f, 23.0f) + (u < 0.3f ? (0.3f - u) * -0.5f : 0);
        if (v > nearLine) out = mix(near * 1.3f, near * 0.7f, (v - nearLine) * 5 + n.fractal(u * 20, v * 20, 3) * 0.4f);
        return out;
    });
    // trees: dark crowns on trunks along the left and on the middle ground
    Random random(seed * 31 + 7);
    // The first four are large and stand on the near bank at about u = 0.05, 0.12, 0.19 and 0.26.
    // The other five are small and stand on the middle ridge, so their base repeats the arguments
    // of midLine; change both together or the trees will float.
    for (int i = 0; i < 9; ++i) {
        const float tu = i < 4 ? 0.05f + i * 0.07f + random.range(-0.02f, 0.02f) : random.range(0.55f, 0.95f);
        const float base = i < 4 ? 0.8f + random.range(-0.03f, 0.03f) : ridge(n, tu, 0.6f, 0.07f, 3.0f, 11.0f) + 0.01f;
        const float size = i < 4 ? random.range(0.07f, 0.11f) : random.range(0.025f, 0.04f);
        const Colour crown = dusk ? Colour{0.12f, 0.1f, 0.08f} : Colour{0.15f, 0.24f, 0.1f};
        // The box is 0.01 wide on each side and holds the thickest trunk, 0.11 * 0.08 = 0.0088.
        // The trunk is painted before the crown, which hides its top.
        c.blend(tu - 0.01f, base - size * 0.9f, tu + 0.01f, base, Colour{0.2f, 0.14f, 0.08f}, [&](float u, float v) {
            return std::abs(u - tu) < size * 0.08f && v > base - size * 0.9f ? 1.0f : 0.0f;
        });
        c.blend(tu - size, base - size * 2.4f, tu + size, base - size * 0.5f, crown, [&](float u, float v) {
            const float du = (u - tu) / size, dv = (v - (base - size * 1.5f)) / (size * 1.0f);
            // Noise moves the squared radius by up to 0.3 either way, so the outline breaks up
            // like foliage instead of forming a disc.
            const float r = du * du + dv * dv + (n.at(u * 80, v * 80) - 0.5f) * 0.6f;
            return smoothstep(1.0f, 0.8f, r);
        });
        // the lit side of the crown
        c.blend(tu - size, base - size * 2.4f, tu + size, base - size * 0.5f, crown * 1.8f + Colour{0.05f, 0.05f, 0}, [&](float u, float v) {
            // The centre lies up and to the left of the crown's, and the patch is smaller, so a
            // dark rim stays on the shaded side.
            const float du = (u - tu + size * 0.3f) / size, dv = (v - (base - size * 1.7f)) / (size * 0.8f);
            return smoothstep(0.5f, 0.2f, du * du + dv * dv + (n.at(u * 90, v * 90) - 0.5f) * 0.5f) * 0.6f;
        });
    }
    finishAsOil(c, n, 0.2f);
    return c;
}

Canvas seascape(std::uint32_t seed) {
    const Noise n(seed);
    Canvas c(256, 256);
    const float horizon = 0.55f;
    c.fill([&](float u, float v) {
        if (v < horizon) {
            Colour sky = mix(Colour{0.42f, 0.5f, 0.6f}, Colour{0.85f, 0.82f, 0.74f}, v / horizon);
            const float cloud = n.fractal(u * 3, v * 6, 5);
            // Dark clouds first, then light ones from a shifted part of the noise, so that the
            // light does not just trace the dark.
            sky = mix(sky, Colour{0.35f, 0.36f, 0.4f}, smoothstep(0.5f, 0.75f, cloud) * 0.8f);
            return mix(sky, Colour{0.98f, 0.95f, 0.85f}, smoothstep(0.6f, 0.7f, n.fractal(u * 3 + 5, v * 6, 4)) * 0.5f);
        }
        // 0 at the horizon and 1 at the bottom edge. Both the sea's colour and the amount of foam
        // follow it.
        const float depth = (v - horizon) / (1 - horizon);
        Colour sea = mix(Colour{0.3f, 0.4f, 0.45f}, Colour{0.12f, 0.22f, 0.24f}, depth);
        // Dividing by the depth packs the noise tightly near the horizon and stretches it towards
        // the viewer, so distant waves look flatter and closer together.
        const float wave = n.fractal(u * 6, v * 40 / (0.3f + depth), 3);
        sea = mix(sea, Colour{0.9f, 0.92f, 0.88f}, smoothstep(0.68f, 0.8f, wave) * (0.3f + depth));
        return sea;
    });
    // a sailing ship on the horizon: hull and three sails
    const float su = 0.32f, sv = horizon + 0.02f;
    c.blend(su - 0.09f, sv - 0.03f, su + 0.09f, sv + 0.01f, {0.18f, 0.12f, 0.08f}, [&](float u, float v) {
        // The hull narrows downwards: half its length is 0.08 at the deck and about 0.053 at the
        // keel, 0.03 lower.
        return (v > sv - 0.025f && v < sv + 0.005f && std::abs(u - su) < 0.08f - (v - (sv - 0.025f)) * 0.9f) ? 1.0f : 0.0f;
    });
    for (int i = 0; i < 3; ++i) {
        const float mu = su - 0.045f + i * 0.045f, h = i == 1 ? 0.2f : 0.15f;
        c.blend(mu - 0.03f, sv - 0.03f - h, mu + 0.03f, sv - 0.02f, {0.92f, 0.88f, 0.78f}, [&](float u, float v) {
            // t is 0 at the foot of the sail and 1 at its head, and the half width falls from
            // about 0.028 to 0.016 between them. The middle mast is the tallest.
            const float t = (sv - 0.03f - v) / h;
            return (t > 0.05f && t < 1 && std::abs(u - mu) < 0.026f * (1.1f - t * 0.5f)) ? 1.0f : 0.0f;
        });
        // The test looks at u alone, so the box sets the ends of the mast. It is drawn after the
        // sail and stands in front of it.
        c.blend(mu - 0.003f, sv - 0.04f - h, mu + 0.003f, sv - 0.02f, {0.2f, 0.14f, 0.1f},
                [&](float u, float) { return std::abs(u - mu) < 0.002f ? 1.0f : 0.0f; });
    }
    finishAsOil(c, n, 0.05f);
    return c;
}

// What sets one portrait apart from another. The values are given by position, and five of them
// have the same type, so swapped colours would compile without complaint; keep the order when
// adding a field.
struct Sitter {
    Colour background, coat, skin, hair, collar;
    bool lady;
};

Canvas portrait(std::uint32_t seed, const Sitter& s) {
    const Noise n(seed);
    Canvas c(256, 256);
    const float hx = 0.5f, hy = 0.36f, hrx = 0.13f, hry = 0.17f;
    // Lays background, coat, neck and collar in one pass, each overwriting the one before. The
    // head and then the hair follow separately, because they cover the top of the neck and the
    // edge of the face.
    c.fill([&](float u, float v) {
        const float halo = std::hypot(u - 0.45f, (v - 0.35f) * 0.8f);
        Colour out = mix(s.background * 1.6f, s.background * 0.55f, halo * 1.8f);
        out = out * (0.92f + 0.16f * n.fractal(u * 5, v * 5, 4));
        // shoulders and coat: a broad rounded mass below the head
        const float shoulder = 0.62f + 0.35f * std::pow(std::abs(u - 0.5f) * 2, 2.2f);
        if (v > shoulder - 0.08f && std::abs(u - 0.5f) < 0.45f) {
            const float lit = 1.1f - std::abs(u - 0.38f) * 1.2f;
            out = mix(out, s.coat * lit, smoothstep(shoulder - 0.08f, shoulder - 0.05f, v));
        }
        // neck
        if (std::abs(u - hx) < 0.05f && v > hy + 0.1f && v < 0.64f) out = s.skin * (0.75f - (u - hx) * 2);
        // the collar or lace at the throat
        const float cv = v - 0.6f;
        // A wedge that narrows downwards. For the lady the half width goes from 0.16 to about
        // 0.076, otherwise from 0.07 to 0.028.
        if (cv > 0 && cv < 0.14f && std::abs(u - hx) < (s.lady ? 0.16f : 0.07f) - cv * (s.lady ? 0.6f : 0.3f))
            out = s.collar * (0.95f - std::abs(u - 0.45f));
        return out;
    });
    // the head: a shaded ellipsoid lit from the upper left
    c.blend(hx - hrx, hy - hry, hx + hrx, hy + hry, {0, 0, 0}, [](float, float) { return 0.0f; });
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const float u = (x + 0.5f) / c.width, v = (y + 0.5f) / c.height;
            // Head coordinates: 0 at the centre of the face and 1 on its outline, with dy growing
            // downwards. The features below are placed in these units, so they follow if the head
            // is resized.
            const float dx = (u - hx) / hrx, dy = (v - hy) / hry;
            const float r2 = dx * dx + dy * dy;
            if (r2 > 1) continue;
            // Treats the face as a unit sphere, whose depth follows from r2. The test above keeps
            // the root real.
            const float nz = std::sqrt(1 - r2);
            // The negative signs put the light at the upper left. Straight ahead nz is 1, the
            // light 0.75 and the skin factor 0.95; on the right rim the light is cut to 0 and 0.35
            // remains as ambient light.
            const float light = std::max(0.0f, -dx * 0.5f - dy * 0.4f + nz * 0.75f);
            Colour skin = s.skin * (0.35f + 0.8f * light);
            // Taking the absolute value of dx warms both cheeks with one expression.
            skin = mix(skin, Colour{0.8f, 0.35f, 0.3f}, 0.15f * smoothstep(0.6f, 0.0f, std::hypot(std::abs(dx) - 0.5f, dy - 0.25f)));
            // eyes, brows, nose shadow and mouth
            for (float ex : {-0.38f, 0.38f}) {
                // Dividing dx by 1.6 makes the eye wider than it is high: the dark part reaches
                // 0.144 sideways but 0.075 up and down.
                const float e = std::hypot((dx - ex) / 1.6f, (dy + 0.05f) * 1.2f);
                if (e < 0.09f) skin = Colour{0.12f, 0.08f, 0.06f};
                else if (e < 0.15f) skin = skin * 0.8f;
                if (std::abs(dy + 0.22f + (dx - ex) * (dx - ex) * 0.5f) < 0.035f && std::abs(dx - ex) < 0.25f)
                    skin = mix(skin, s.hair * 0.8f, 0.8f);
            }
            // The nose shows only as a shadow to the right of the middle line, on the side away
            // from the light.
            if (dx > 0.0f && dx < 0.12f && dy > 0.0f && dy < 0.35f) skin = skin * 0.85f;
            // The square lifts the corners of the mouth by about 0.02 at dx = 0.25.
            if (std::abs(dy - 0.52f + dx * dx * 0.3f) < 0.04f && std::abs(dx) < 0.25f) skin = mix(skin, Colour{0.55f, 0.25f, 0.22f}, 0.8f);
            Colour& p = c.px[static_cast<std::size_t>(y) * c.width + x];
            // The outermost rim blends into the background, so the head has no jagged edge.
            p = mix(p, skin, smoothstep(1.0f, 0.92f, r2));
        }
    // hair: over the top of the head, long at the sides for the lady, a grey wig or short
    const Colour hair = s.hair;
    c.blend(hx - hrx * 1.5f, hy - hry * 1.3f, hx + hrx * 1.5f, hy + hry * (s.lady ? 1.9f : 0.6f), hair, [&](float u, float v) {
        const float dx = (u - hx) / (hrx * 1.18f), dy = (v - hy + hry * 0.12f) / (hry * 1.12f);
        const float outer = dx * dx + dy * dy;
        // A second ellipse, set lower than the head, cuts the opening for the face. Hair remains
        // where a point is inside the outer ellipse and outside this one, which leaves the
        // forehead covered.
        const float face = std::pow((u - hx) / (hrx * 0.95f), 2) + std::pow((v - hy - hry * 0.25f) / (hry * 0.95f), 2);
        float a = smoothstep(1.0f, 0.9f, outer) * smoothstep(0.85f, 1.0f, face);
        // Adds a lock on each side from the middle of the head to well below the chin. The box
        // above is made taller for the lady so that it holds them.
        if (s.lady && v > hy && std::abs(u - hx) > hrx * 0.8f && std::abs(u - hx) < hrx * 1.35f && v < hy + hry * 1.8f)
            a = std::max(a, 0.95f);
        // The noise is four times finer across than downwards, which draws strands.
        return a * (0.85f + 0.3f * (n.at(u * 120, v * 30) - 0.5f));
    });
    finishAsOil(c, n, 1.2f);
    return c;
}

Canvas stillLife(std::uint32_t seed) {
    const Noise n(seed);
    Canvas c(256, 256);
    const float table = 0.68f;
    c.fill([&](float u, float v) {
        if (v < table) return mix(Colour{0.2f, 0.17f, 0.12f}, Colour{0.08f, 0.07f, 0.05f}, std::hypot(u - 0.35f, v - 0.3f) * 1.5f);
        const Colour wood{0.36f, 0.2f, 0.1f};
        return wood * ((v < table + 0.015f ? 1.4f : 0.9f) - (v - table) * 0.8f + 0.12f * n.at(u * 40, v * 4));
    });
    // a white cloth falling over the table's edge
    c.blend(0.05f, table - 0.01f, 0.6f, 0.98f, {0.86f, 0.84f, 0.78f}, [&](float u, float v) {
        // The right edge of the cloth slants inwards on the way down and waves a little. The folds
        // in the next line come from varying the alpha, so the table shows faintly through them.
        const float edge = 0.56f - (v - table) * 0.6f + 0.02f * std::sin(v * 60);
        return (u > 0.08f && u < edge && v > table - 0.005f && v < 0.95f) ? 0.95f - 0.25f * std::abs(std::sin(u * 50)) : 0.0f;
    });
    // a blue and white jug
    const float ju = 0.3f;
    c.blend(0.15f, 0.25f, 0.45f, table + 0.02f, {0.3f, 0.38f, 0.6f}, [&](float u, float v) {
        // 0 at the rim and 1 just below the table's edge, where the jug stands. The tests for t
        // come before the profile so that nothing is drawn above or below it.
        const float t = (v - 0.3f) / (table + 0.01f - 0.3f);
        if (t < 0 || t > 1) return 0.0f;
        // The sine is the outline: about 0.135 at the belly, near t = 0.5, and about 0.053 at the
        // foot. The factor 0.6 pinches the neck.
        const float radius = 0.05f + 0.085f * std::sin(t * 3.0f + 0.1f) * (t > 0.15f ? 1 : 0.6f);
        return std::abs(u - ju) < radius ? 1.0f : 0.0f;
    });
    c.blend(0.15f, 0.25f, 0.45f, table + 0.02f, {0.88f, 0.88f, 0.92f}, [&](float u, float v) {
        const float t = (v - 0.3f) / (table + 0.01f - 0.3f);
        const float radius = 0.05f + 0.085f * std::sin(t * 3.0f + 0.1f);
        // A paler strip between 30 and 75 percent of the radius on the left, following the same
        // outline.
        return (t > 0.1f && t < 0.95f && u - ju < -radius * 0.3f && u - ju > -radius * 0.75f) ? 0.45f : 0.0f;
    });
    // fruit: shaded spheres with a highlight
    struct Fruit { float u, v, r; Colour colour; };
    const Fruit fruit[] = {{0.52f, table - 0.05f, 0.065f, {0.7f, 0.12f, 0.08f}}, {0.64f, table - 0.045f, 0.06f, {0.9f, 0.5f, 0.1f}},
                           {0.58f, table - 0.12f, 0.055f, {0.75f, 0.65f, 0.15f}}, {0.75f, table - 0.04f, 0.05f, {0.55f, 0.1f, 0.1f}},
                           {0.84f, table - 0.03f, 0.035f, {0.35f, 0.15f, 0.35f}}, {0.88f, table - 0.05f, 0.035f, {0.38f, 0.18f, 0.4f}},
                           {0.86f, table - 0.085f, 0.035f, {0.32f, 0.14f, 0.34f}}};
    for (const Fruit& f : fruit)
        c.blend(f.u - f.r, f.v - f.r, f.u + f.r, f.v + f.r, {0, 0, 0}, [](float, float) { return 0.0f; });
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const float u = (x + 0.5f) / c.width, v = (y + 0.5f) / c.height;
            // The fruit is opaque and the loop runs on after a hit, so where two overlap the later
            // entry in the array lies in front.
            for (const Fruit& f : fruit) {
                // One radius serves both axes because this canvas is square.
                const float dx = (u - f.u) / f.r, dy = (v - f.v) / f.r, r2 = dx * dx + dy * dy;
                if (r2 > 1) continue;
                const float nz = std::sqrt(1 - r2);
                const float light = std::max(0.0f, -dx * 0.55f - dy * 0.5f + nz * 0.65f);
                Colour col = f.colour * (0.25f + light);
                // The gleam sits up and to the left, on the side the light comes from.
                col = mix(col, Colour{1, 0.97f, 0.9f}, smoothstep(0.2f, 0.05f, std::hypot(dx + 0.4f, dy + 0.4f)) * 0.8f);
                c.px[static_cast<std::size_t>(y) * c.width + x] = col;
            }
        }
    finishAsOil(c, n, 0.8f);
    return c;
}

Colour parchment(const Noise& n, float u, float v) {
    const float stain = n.fractal(u * 4, v * 4, 5);
    Colour p = mix(Colour{0.9f, 0.83f, 0.64f}, Colour{0.72f, 0.6f, 0.4f}, stain * 0.8f);
    const float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
    // The outer 6 percent of the sheet darkens towards the edge, down to three quarters of its
    // brightness.
    return p * (0.75f + 0.25f * smoothstep(0.0f, 0.06f, edge));
}

// Land where the noise rises over the threshold; a dark ink coast along the edge.
Colour mapLand(const Noise& n, float x, float y, Colour sea, float threshold, float inkWidth) {
    const float h = n.fractal(x, y, 6);
    if (h < threshold - inkWidth) {
        const float shallow = smoothstep(threshold - 0.08f, threshold - inkWidth, h);
        return mix(sea, sea * 1.12f, shallow);
    }
    if (h < threshold) return {0.25f, 0.2f, 0.14f};
    const float hill = smoothstep(threshold + 0.1f, threshold + 0.2f, h);
    return mix(Colour{0.78f, 0.7f, 0.48f}, Colour{0.55f, 0.45f, 0.28f}, hill);
}

Canvas worldMap(std::uint32_t seed) {
    const Noise n(seed);
    Canvas c(512, 256);
    const Colour sea{0.62f, 0.7f, 0.66f};
    c.fill([&](float u, float v) {
        Colour out = parchment(n, u, v);
        // Two hemispheres, about 113 by 108 pixels in radius. Even with the ink rim the left one
        // ends at 0.497, so the discs never overlap and a pixel belongs to one at most.
        for (float cx : {0.27f, 0.73f}) {
            const float dx = (u - cx) / 0.22f, dy = (v - 0.5f) / 0.42f, r = std::sqrt(dx * dx + dy * dy);
            if (r > 1.03f) continue;
            if (r > 1.0f) return Colour{0.22f, 0.16f, 0.1f};
            // The shift by cx * 9 moves each hemisphere to another part of the noise, so they show
            // different coasts.
            Colour g = mapLand(n, dx * 2.2f + cx * 9, dy * 2.2f, sea, 0.55f, 0.012f);
            // meridians and parallels
            const float lon = std::asin(std::clamp(dx / std::sqrt(std::max(1e-4f, 1 - dy * dy)), -1.0f, 1.0f));
            // Adding whole turns keeps fmod's argument positive. Meridians come every 30 degrees
            // and crowd towards the rim; parallels are spaced evenly in dy. Both tests mark a
            // narrow strip around the multiples.
            if (std::abs(std::fmod(lon + 3.0f * kTau, kTau / 12) - kTau / 24) > kTau / 24 - 0.012f ||
                std::abs(std::fmod(dy + 2.0f, 0.25f) - 0.125f) > 0.118f)
                g = g * 0.75f;
            out = mix(out, g * (0.96f + 0.1f * n.at(u * 60, v * 60)), 1);
        }
        // the border
        const float edge = std::min(std::min(u, 1 - u) * 2, std::min(v, 1 - v));
        if ((edge > 0.025f && edge < 0.03f) || (edge > 0.04f && edge < 0.043f)) out = {0.3f, 0.2f, 0.12f};
        return out;
    });
    return c;
}

Canvas countryMap(std::uint32_t seed) {
    const Noise n(seed);
    Canvas c(256, 256);
    const Colour sea{0.55f, 0.66f, 0.68f};
    c.fill([&](float u, float v) {
        Colour out = parchment(n, u, v);
        if (std::min(std::min(u, 1 - u), std::min(v, 1 - v)) > 0.07f) {
            const float falloff = std::hypot(u - 0.5f, v - 0.5f);
            // Lowering the height with the distance from the centre favours land in the middle and
            // sea around it. Below 0.36 is sea, up to 0.38 the coast line, above it land.
            const float h = n.fractal(u * 3, v * 3, 6) - falloff * 0.35f;
            if (h < 0.36f) out = mix(out, sea, 0.7f);
            else if (h < 0.38f) out = {0.28f, 0.2f, 0.14f};
            else {
                out = mix(out, Colour{0.7f, 0.72f, 0.48f}, 0.4f);
                if (h > 0.52f && std::fmod(u * 60 + v * 20, 1.0f) < 0.3f) out = out * 0.7f;  // hatched hills
            }
            // a river and roads in red ink
            const float river = std::abs(v - 0.3f - 0.35f * u - 0.05f * std::sin(u * 25));
            // The same limit as the land keeps the river, and the road below, from running into
            // the sea.
            if (h >= 0.38f && river < 0.005f) out = {0.3f, 0.42f, 0.6f};
            const float road = std::abs(u - 0.55f - 0.1f * std::sin(v * 9));
            if (h >= 0.38f && road < 0.003f) out = {0.6f, 0.15f, 0.1f};
            // Darkens what is there instead of painting over it, so land, river and coast stay
            // visible under the grid of eighths.
            if (std::abs(std::fmod(u, 0.125f)) < 0.003f || std::abs(std::fmod(v, 0.125f)) < 0.003f) out = out * 0.85f;
        }
        const float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
        if ((edge > 0.045f && edge < 0.052f) || (edge > 0.062f && edge < 0.066f)) out = {0.3f, 0.2f, 0.12f};
        return out;
    });
    // a compass rose in the sea corner
    const float ru = 0.2f, rv = 0.78f;
    c.blend(ru - 0.1f, rv - 0.1f, ru + 0.1f, rv + 0.1f, {0.35f, 0.18f, 0.12f}, [&](float u, float v) {
        const float dx = u - ru, dy = v - rv, r = std::hypot(dx, dy), a = std::atan2(dy, dx);
        // |cos(2a)| peaks four times per turn, and the sixth power thins the arms. The 0.02 keeps
        // a small hub between them.
        const float star = 0.085f * std::pow(std::abs(std::cos(a * 2)), 6.0f) + 0.02f;
        return (r < star) ? 0.9f : (std::abs(r - 0.05f) < 0.003f ? 0.8f : 0.0f);
    });
    return c;
}

// Letters as 5 x 7 grids, top row first.
const std::map<char, const char*>& letterGrids() {
    // Built once, on the first call. Each string must hold 35 characters, since cell (gx, gy) is
    // read at gy * 5 + gx without a length check. The space is left out on purpose of the lookup
    // in Chalk::text, which just advances over characters it does not find.
    static const std::map<char, const char*> grids = {
        {'A', ".###.#...##...#######...##...##...#"}, {'B', "####.#...#####.#...##...##...#####."},
        {'C', ".####.....#....#....#....#.....####"}, {'D', "####.#...##...##...##...##...#####."},
        {'E', "######....####.#....#....#....#####"}, {'F', "######....####.#....#....#....#...."},
        {'G', ".####.....#....#..###...##...#.###."}, {'H', "#...##...#######...##...##...##...#"},
        {'I', "#####..#....#....#....#....#..#####"}, {'K', "#...##..#.#.#..##...#.#..#..#.#...#"},
        {'L', "#....#....#....#....#....#....#####"}, {'M', "#...###.###.#.##...##...##...##...#"},
        {'N', "#...###..##.#.##..###...##...##...#"}, {'O', ".###.#...##...##...##...##...#.###."},
        {'P', "####.#...##...#####.#....#....#...."}, {'R', "####.#...##...#####.#.#..#..#.#...#"},
        {'S', ".#####....#.....###.....#....#####."}, {'T', "#####..#....#....#....#....#....#.."},
        {'U', "#...##...##...##...##...##...#.###."}, {'V', "#...##...##...##...#.#.#..#.#...#.."},
        {'W', "#...##...##...##.#.##.#.###.###...#"}, {'X', "#...##...#.#.#...#...#.#.#...##...#"},
        {'Y', "#...##...#.#.#...#....#....#....#.."}, {'Q', ".###.#...##...##...##.#.##..#..##.#"},
        {'J', "..###...#....#....#....##...#.###.."}, {'Z', "#####....#...#...#...#...#....#####"},
        {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#..##....#....#....#....#..#####"},
        {'2', ".###.#...#....#...#...#...#...#####"}, {'3', "####.....#....#.###.....#....#####."},
        {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....##...#.###."},
        {'6', ".###.#....#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
        {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#....#.###."},
        {'+', ".......#....#..#####..#....#......."}, {'-', "...............#####..............."},
        {'=', "..........#####.....#####.........."}, {'/', "....#...#....#...#....#...#....#..."},
        {'.', "..............................##..."}, {':', ".......##...........##............."},
        {'(', "...#...#...#....#....#.....#.....#."}, {')', ".#.....#.....#....#....#...#...#..."},
    };
    return grids;
}

// Chalk on a slate: soft dabs along each stroke, broken where the chalk skipped.
struct Chalk {
    // Both are references, so the canvas and the noise have to outlive the Chalk.
    Canvas& c;
    const Noise& n;
    void dab(float u, float v, float radiusPx, float strength) {
        // Separate radii in u and v keep the dab round on a canvas that is not square: 1.6 pixels
        // on 512 x 256 are 0.003 across but 0.006 down.
        const float ru = radiusPx / c.width, rv = radiusPx / c.height;
        c.blend(u - ru, v - rv, u + ru, v + rv, {0.86f, 0.88f, 0.84f}, [&](float x, float y) {
            const float d = std::hypot((x - u) / ru, (y - v) / rv);
            const float grain = n.at(x * 900, y * 900);
            return smoothstep(1.0f, 0.4f, d) * strength * (0.45f + 0.7f * grain);
        });
    }
    void line(float u0, float v0, float u1, float v1, float radiusPx = 1.6f) {
        const float lengthPx = std::hypot((u1 - u0) * c.width, (v1 - v0) * c.height);
        // A dab every 0.8 pixels, half the default radius, so they overlap into a stroke. The
        // minimum of 2 keeps the division below valid for a line without length. A line of 148
        // pixels takes 185 steps.
        const int steps = std::max(2, static_cast<int>(lengthPx / 0.8f));
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps, u = u0 + (u1 - u0) * t, v = v0 + (v1 - v0) * t;
            // The strength varies along the stroke between about 0.28 and 0.83, while dab adds the
            // finer grain.
            dab(u, v, radiusPx, 0.55f * (0.5f + n.at(u * 150, v * 150)));
        }
    }
    // Text from (u, v) at its top left; cell is the letter height in pixels.
    void text(float u, float v, const std::string& s, float cellPx, float slant = 0.12f) {
        // Size of one grid cell, equal in pixels along both axes. At a height of 22 a cell is
        // about 3.1 pixels.
        const float pu = cellPx / 7 / c.width, pv = cellPx / 7 / c.height;
        float x = u;
        for (char ch : s) {
            const auto it = letterGrids().find(ch);
            if (it != letterGrids().end()) {
                const char* g = it->second;
                auto on = [&](int gx, int gy) { return gx >= 0 && gx < 5 && gy >= 0 && gy < 7 && g[gy * 5 + gx] == '#'; };
                auto at = [&](float gx, float gy) {
                    // Shifts the upper rows to the right, so the letters lean: with slant 0.12 the
                    // top row moves by 0.84 of a cell and the bottom row by 0.12.
                    return std::pair<float, float>{x + gx * pu + (7 - gy) * pu * slant, v + gy * pv};
                };
                // join neighbouring cells of the grid into strokes
                for (int gy = 0; gy < 7; ++gy)
                    for (int gx = 0; gx < 5; ++gx) {
                        if (!on(gx, gy)) continue;
                        const auto [a, b] = at(gx, gy);
                        dab(a, b, cellPx * 0.12f, 0.6f);
                        // Four directions are enough, since the opposite four would join the same
                        // pairs again from the other cell and double the chalk there.
                        const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
                        for (const auto& d : dirs) {
                            if (!on(gx + d[0], gy + d[1])) continue;
                            // Skips a diagonal when a cell beside it already links the two, or
                            // each corner of a letter would be filled in.
                            if (d[0] != 0 && d[1] != 0 && (on(gx + d[0], gy) || on(gx, gy + d[1]))) continue;
                            const auto [e, f] = at(gx + d[0], gy + d[1]);
                            line(a, b, e, f, cellPx * 0.12f);
                        }
                    }
            }
            // Five cells of letter and 1.2 of gap. This also runs for characters without a grid,
            // which is how a space comes about.
            x += pu * 6.2f;
        }
    }
};

Canvas writtenBoard(std::uint32_t seed) {
    const Noise n(seed);
    Canvas c(512, 256);
    c.fill([&](float u, float v) {
        const float haze = smoothstep(0.45f, 0.8f, n.fractal(u * 3, v * 2, 5));  // the wiped-off lesson before
        Colour slate = mix(Colour{0.1f, 0.17f, 0.13f}, Colour{0.2f, 0.26f, 0.22f}, haze * 0.7f);
        return slate * (0.92f + 0.12f * n.at(u * 300, v * 150));
    });
    Chalk chalk{c, n};
    chalk.text(0.04f, 0.06f, "GEOMETRY", 22);
    chalk.line(0.04f, 0.17f, 0.33f, 0.165f, 1.3f);
    chalk.text(0.05f, 0.25f, "A2 + B2 = C2", 17);
    chalk.text(0.05f, 0.4f, "3 X 4 = 12", 17);
    chalk.text(0.05f, 0.53f, "C = 5", 17);
    // The longest line: 17 letters of about 13.3 pixels end near u = 0.49, just short of the label
    // at 0.52. Longer text or a larger size would run into the triangle.
    chalk.text(0.05f, 0.7f, "AREA = AB / 2 = 6", 15);
    chalk.text(0.05f, 0.84f, "(2 + 3) X 7 = 35", 15);
    // a right triangle with its sides named, and a circle with its radius
    const float ax = 0.55f, ay = 0.78f, bx = 0.8f, by = 0.78f, cx = 0.55f, cy = 0.28f;
    chalk.line(ax, ay, bx, by);
    chalk.line(ax, ay, cx, cy);
    chalk.line(cx, cy, bx, by);
    // 0.03 of the width and 0.06 of the height are both about 15 pixels, so the mark of the right
    // angle is a square.
    chalk.line(ax + 0.03f, ay, ax + 0.03f, ay - 0.06f, 1.2f);
    chalk.line(ax, ay - 0.06f, ax + 0.03f, ay - 0.06f, 1.2f);
    chalk.text(0.66f, 0.82f, "4", 14);
    chalk.text(0.52f, 0.5f, "3", 14);
    chalk.text(0.69f, 0.46f, "5", 14);
    const float ocx = 0.9f, ocy = 0.3f, r = 0.14f;
    for (int i = 0; i < 64; ++i) {
        const float a0 = kTau * i / 64, a1 = kTau * (i + 1) / 64;
        // The halved radius in u makes up for the 2:1 canvas, so the circle measures about 36
        // pixels both ways. Each chord starts where the last one ended.
        chalk.line(ocx + std::cos(a0) * r * 0.5f, ocy + std::sin(a0) * r, ocx + std::cos(a1) * r * 0.5f, ocy + std::sin(a1) * r, 1.4f);
    }
    chalk.line(ocx, ocy, ocx + r * 0.5f * 0.7f, ocy - r * 0.7f, 1.2f);
    chalk.text(0.88f, 0.5f, "R", 13);
    chalk.text(0.8f, 0.6f, "PI R2", 13);
    return c;
}

// The alphabet for the pupils, A to Z on a strip of cream cards, each letter printed in
// one of three inks with a darker shadow line beneath it.
Canvas alphabetFrieze(std::uint32_t seed) {
    const Noise n(seed);
    Canvas c(1024, 64);
    constexpr int kCards = 26;
    c.fill([&](float u, float v) {
        const float x = u * kCards, across = x - std::floor(x);
        // Distances to the card's edge in pixels, so the gap and the ruled border are equally
        // thick on all sides even though a card is only about 39 pixels wide and 64 high.
        const float edge = std::min({across, 1 - across}) * c.width / kCards, rim = std::min(v, 1 - v) * c.height;
        Colour card = mix(Colour{0.90f, 0.86f, 0.72f}, Colour{0.82f, 0.76f, 0.60f}, n.fractal(u * 40, v * 4, 3));
        if (edge < 1.5f || rim < 1.5f) card = Colour{0.30f, 0.22f, 0.14f};      // the gap between cards
        else if (edge < 4 || rim < 4) card = card * 0.86f;                     // a ruled border
        return card;
    });
    const Colour inks[3] = {{0.62f, 0.12f, 0.10f}, {0.12f, 0.22f, 0.52f}, {0.14f, 0.40f, 0.18f}};
    for (int k = 0; k < kCards; ++k) {
        // at() throws for a missing key, so the grids have to contain the whole alphabet from A to
        // Z.
        const char* grid = letterGrids().at(static_cast<char>('A' + k));
        // The letter takes 5 of 7.5 cells across and 7 of 9.5 down; the next line halves the
        // remainder to centre it.
        const float cardU = static_cast<float>(k) / kCards, cellU = 1.0f / kCards / 7.5f, cellV = 1.0f / 9.5f;
        const float left = cardU + (1.0f / kCards - 5 * cellU) / 2, top = (1 - 7 * cellV) / 2;
        auto letterAt = [&](float u, float v) {
            // floor before the cast sends points just left of or above the letter to -1, where the
            // range test rejects them; a bare cast would make them cell 0.
            const int gx = static_cast<int>(std::floor((u - left) / cellU)), gy = static_cast<int>(std::floor((v - top) / cellV));
            return gx >= 0 && gx < 5 && gy >= 0 && gy < 7 && grid[gy * 5 + gx] == '#' ? 1.0f : 0.0f;
        };
        const float u0 = cardU, u1 = cardU + 1.0f / kCards;
        c.blend(u0, 0, u1, 1, Colour{0.35f, 0.28f, 0.20f}, [&](float u, float v) {
            // The letter moved one pixel right and down, minus the letter itself, leaves just the
            // shadow's rim.
            return letterAt(u - 1.0f / c.width, v - 1.0f / c.height) * (1 - letterAt(u, v)) * 0.6f;
        });
        c.blend(u0, 0, u1, 1, inks[k % 3], letterAt);
    }
    return c;
}

Canvas noticeBoard(std::uint32_t seed) {
    const Noise n(seed);
    Canvas c(256, 256);
    c.fill([&](float u, float v) {
        const float speck = n.at(u * 180, v * 180);
        return mix(Colour{0.62f, 0.44f, 0.26f}, Colour{0.42f, 0.28f, 0.15f}, speck) * (0.9f + 0.2f * n.fractal(u * 6, v * 6, 3));
    });
    Random random(seed * 17 + 3);
    // Left, top, width and height of each sheet as fractions of the board. They are laid out
    // without overlap.
    const float papers[6][4] = {{0.06f, 0.07f, 0.34f, 0.42f}, {0.44f, 0.05f, 0.3f, 0.3f}, {0.78f, 0.12f, 0.18f, 0.22f},
                                {0.08f, 0.55f, 0.3f, 0.36f},  {0.45f, 0.45f, 0.24f, 0.4f}, {0.73f, 0.5f, 0.22f, 0.26f}};
    for (const auto& p : papers) {
        // Each sheet draws its tilt, its paper tone, its line length and its pin colour in this
        // order; a draw inserted here alters all the sheets that follow.
        const float tilt = random.range(-0.06f, 0.06f);
        const Colour paper = mix(Colour{0.93f, 0.9f, 0.8f}, Colour{0.85f, 0.8f, 0.62f}, random.range(0, 1));
        const float cu = p[0] + p[2] / 2, cv = p[1] + p[3] / 2;
        // Turns a point back about the sheet's centre and returns it relative to the upper left
        // corner. The tests below can then treat the tilted sheet as an upright rectangle from 0
        // to p[2] and 0 to p[3].
        auto local = [&](float u, float v) {
            const float du = u - cu, dv = v - cv;
            return std::pair<float, float>{du * std::cos(tilt) + dv * std::sin(tilt) + p[2] / 2, -du * std::sin(tilt) + dv * std::cos(tilt) + p[3] / 2};
        };
        // a soft shadow, the sheet, then lines of writing and a heading
        c.blend(p[0] - 0.03f, p[1] - 0.03f, p[0] + p[2] + 0.04f, p[1] + p[3] + 0.04f, {0.2f, 0.12f, 0.06f}, [&](float u, float v) {
            const auto [x, y] = local(u - 0.01f, v - 0.012f);
            return (x > 0 && x < p[2] && y > 0 && y < p[3]) ? 0.5f : 0.0f;
        });
        // The margin of 0.03 is enough for the tilt: 0.06 radians move the corner of the tallest
        // sheet, 0.21 from its centre, by about 0.013.
        c.blend(p[0] - 0.03f, p[1] - 0.03f, p[0] + p[2] + 0.03f, p[1] + p[3] + 0.03f, paper, [&](float u, float v) {
            const auto [x, y] = local(u, v);
            return (x > 0 && x < p[2] && y > 0 && y < p[3]) ? 1.0f : 0.0f;
        });
        const float lineLength = random.range(0.6f, 0.9f);
        c.blend(p[0] - 0.03f, p[1] - 0.03f, p[0] + p[2] + 0.03f, p[1] + p[3] + 0.03f, {0.2f, 0.2f, 0.3f}, [&](float u, float v) {
            const auto [x, y] = local(u, v);
            if (x < p[2] * 0.1f || x > p[2] * 0.9f || y < p[3] * 0.12f || y > p[3] * 0.88f) return 0.0f;
            if (y < p[3] * 0.22f) return (x < p[2] * 0.65f && n.at(x * 300, y * 40) > 0.3f) ? 0.9f : 0.0f;  // heading
            // A text row takes 9 percent of the sheet's height, and its upper 35 percent is inked.
            const float row = std::fmod(y / (p[3] * 0.09f), 1.0f);
            const float rowIndex = std::floor(y / (p[3] * 0.09f));
            // Rows whose number times 0.37 has a fraction below 0.2 are cut short, like the end of
            // a paragraph. Row 3 is one, with 0.11: it stops at 42 percent of the width.
            const float end = p[2] * (0.1f + 0.8f * (std::fmod(rowIndex * 0.37f, 1.0f) < 0.2f ? 0.4f : lineLength));
            // Using the row number as the noise's second coordinate makes the gaps run straight
            // through the height of a row, like spaces between words.
            return (row < 0.35f && x < end && n.at(x * 500, rowIndex) > 0.35f) ? 0.6f : 0.0f;
        });
        // the pin
        const Colour pin = random.range(0, 1) < 0.5f ? Colour{0.75f, 0.1f, 0.1f} : Colour{0.15f, 0.3f, 0.7f};
        c.blend(cu - 0.03f, p[1] - 0.01f, cu + 0.03f, p[1] + 0.05f, pin, [&](float u, float v) {
            return smoothstep(0.018f, 0.012f, std::hypot(u - cu, v - p[1] - 0.02f));
        });
    }
    return c;
}

// Rows of books: cloth and leather spines of varied width and height, gilt bands and
// title panels, each spine rounded by light across it; the shelf's shadow above them.
Canvas bookSpines(std::uint32_t seed) {
    const Noise n(seed);
    Random random(seed * 13 + 1);
    Canvas c(512, 512);
    const Colour palette[] = {{0.45f, 0.08f, 0.07f}, {0.12f, 0.25f, 0.14f}, {0.1f, 0.14f, 0.3f},  {0.5f, 0.32f, 0.16f},
                              {0.3f, 0.19f, 0.13f},  {0.6f, 0.45f, 0.2f},   {0.3f, 0.06f, 0.12f}, {0.2f, 0.3f, 0.32f},
                              {0.62f, 0.56f, 0.44f}, {0.35f, 0.18f, 0.1f}};
    const Colour gilt{0.85f, 0.68f, 0.3f};
    c.fill([](float, float) { return Colour{0.3f, 0.2f, 0.12f}; });
    for (int row = 0; row < 4; ++row) {
        const int y0 = row * 128, y1 = y0 + 128;
        int x = 0;
        while (x < 512) {
            // The last book is trimmed to what is left of the shelf, so the row ends exactly at
            // 512 and no pixel is written beyond it. The width never reaches 0, so the loop moves
            // on.
            const int width = std::min(512 - x, static_cast<int>(random.range(9, 26)));
            const float heightFraction = random.range(0.7f, 0.97f);
            const int top = y1 - static_cast<int>(128 * heightFraction);
            // The limit 9.99 keeps the index within the ten colours.
            const Colour base = palette[static_cast<int>(random.range(0, 9.99f))] * random.range(0.75f, 1.15f);
            const bool leather = random.range(0, 1) < 0.5f;
            const int bands = static_cast<int>(random.range(0, 3.99f));
            const bool label = random.range(0, 1) < 0.45f;
            const Colour labelColour = random.range(0, 1) < 0.5f ? Colour{0.12f, 0.08f, 0.06f} : Colour{0.5f, 0.1f, 0.08f};
            const float lean = width > 12 ? 0 : random.range(-0.0f, 0.0f);
            (void)lean;
            for (int py = top; py < y1; ++py)
                for (int px = x; px < x + width; ++px) {
                    const float across = (px - x + 0.5f) / width;  // 0..1 over the spine
                    // Brightest in the middle of the spine, 1.25, and 0.75 at its sides. Gilt and
                    // label are multiplied by it too, so they curve with the book.
                    const float round = 0.75f + 0.5f * std::sin(across * 3.14159f);
                    const float along = static_cast<float>(py - top) / (y1 - top);  // 0 top .. 1 bottom
                    Colour col = base * round;
                    // Lower frequencies give leather broad mottling, higher ones give cloth a fine
                    // grain.
                    col = col * (0.9f + 0.2f * n.at(px * (leather ? 0.4f : 1.3f), py * (leather ? 0.3f : 1.3f)));
                    // gilt bands near the head and the foot, raised bands for leather
                    for (int b = 0; b < bands; ++b) {
                        // Bands step inwards from both ends: 0.08, 0.13, 0.18 from the top and the
                        // same from the bottom. The third ends at 0.192, just above the label,
                        // which starts at 0.2.
                        const float at = 0.08f + b * 0.05f;
                        if (std::abs(along - at) < 0.012f || std::abs(along - (0.92f - b * 0.05f)) < 0.012f)
                            col = gilt * round;
                    }
                    if (label && along > 0.2f && along < 0.36f && across > 0.15f && across < 0.85f) {
                        col = labelColour * round;
                        if (std::abs(along - 0.28f) < 0.015f && across > 0.3f && across < 0.7f) col = gilt * round;
                    }
                    if (px == x) col = col * 0.7f;  // the gap between books
                    c.px[static_cast<std::size_t>(py) * 512 + px] = col * 1.25f + Colour{0.03f, 0.025f, 0.02f};
                }
            x += width;
        }
        // the shelf above shades the tops of the books
        for (int py = y0; py < y1; ++py)
            for (int px = 0; px < 512; ++px) {
                // Runs after the row's books are finished and covers its 128 lines once. The shade
                // lifts from 0.82 at the top to full brightness 35 percent of the way down.
                const float shade = 0.82f + 0.18f * smoothstep(0.0f, 0.35f, static_cast<float>(py - y0) / 128);
                c.px[static_cast<std::size_t>(py) * 512 + px] = c.px[static_cast<std::size_t>(py) * 512 + px] * shade;
            }
    }
    return c;
}

Canvas greenShade(bool glow) {
    // A constant seed: the shade looks the same whatever seed the rooms use.
    const Noise n(77);
    Canvas c(64, 64);
    c.fill([&](float u, float v) {
        if (glow) return Colour{0.1f, 0.25f, 0.12f} * (0.6f + 0.4f * v);
        // The clamp removes the negative half of the sine. Without it the even power would turn
        // that half into a second highlight at u = 0.75, next to the one at 0.25.
        const float sheen = std::pow(std::max(0.0f, std::sin(u * 3.14159f * 2)), 8.0f) * 0.6f;
        return mix(Colour{0.04f, 0.3f, 0.12f} * (0.8f + 0.2f * n.at(u * 20, v * 20)), Colour{0.8f, 0.95f, 0.8f}, sheen);
    });
    return c;
}

}  // namespace

std::vector<PropTexture> makeRoomPictures(std::uint32_t seed) {
    std::vector<PropTexture> out;
    // Each painter gets its own offset after seed * 7, so the pictures differ from each other and
    // can be listed in any order. The offsets need not follow the list, but they must stay
    // distinct, and changing one repaints that picture.
    out.push_back({kLandscapeLake, landscape(seed * 7 + 1, false).picture()});
    out.push_back({kLandscapeDusk, landscape(seed * 7 + 2, true).picture()});
    out.push_back({kSeascape, seascape(seed * 7 + 3).picture()});
    out.push_back({kPortraitGentleman, portrait(seed * 7 + 4, {{0.22f, 0.18f, 0.12f}, {0.17f, 0.15f, 0.16f}, {0.86f, 0.68f, 0.55f},
                                                               {0.2f, 0.13f, 0.08f}, {0.92f, 0.9f, 0.85f}, false})
                                           .picture()});
    out.push_back({kPortraitLady, portrait(seed * 7 + 5, {{0.14f, 0.2f, 0.2f}, {0.42f, 0.1f, 0.12f}, {0.92f, 0.76f, 0.64f},
                                                          {0.32f, 0.2f, 0.1f}, {0.95f, 0.92f, 0.86f}, true})
                                      .picture()});
    out.push_back({kPortraitScholar, portrait(seed * 7 + 6, {{0.25f, 0.2f, 0.16f}, {0.14f, 0.12f, 0.2f}, {0.82f, 0.64f, 0.52f},
                                                             {0.75f, 0.74f, 0.72f}, {0.9f, 0.9f, 0.88f}, false})
                                         .picture()});
    out.push_back({kStillLife, stillLife(seed * 7 + 8).picture()});
    out.push_back({kWorldMap, worldMap(seed * 7 + 9).picture()});
    out.push_back({kCountryMap, countryMap(seed * 7 + 10).picture()});
    out.push_back({kNoticeBoard, noticeBoard(seed * 7 + 11).picture()});
    out.push_back({kAlphabetFrieze, alphabetFrieze(seed * 7 + 14).picture()});
    out.push_back({kWrittenBoard, writtenBoard(seed * 7 + 12).picture()});
    out.push_back({kBookSpines, bookSpines(seed * 7 + 13).picture()});
    out.push_back({kGreenShade, greenShade(false).picture()});
    out.push_back({kGreenShadeGlow, greenShade(true).picture()});
    return out;
}

}  // namespace veldmoor::content::props
