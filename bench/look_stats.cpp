// look-stats: figures of how rich a set of frames looks, and a contact sheet of them.
//
//   look-stats [--sheet SHEET.png] [--flat-sheet SHEET.png] [--columns N] FRAME.png...
//
// Prints one JSON object: the share of 16 x 16 blocks whose luminance barely varies
// (standard deviation under 3 of 255: bare plaster, flat light), the ratio of the 90th to
// the 10th percentile of luminance (how uneven the light is), and the hue families (of
// twelve 30-degree hue bins, those that hold at least 3 % of the clearly coloured pixels).
// The figures are proxies for what the eye sees; the sheet is what to judge by. The flat
// sheet is the same sheet with every flat block tinted red, to show where they are.
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/screenshot.h"

namespace {

struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // rows top down
};

// Reads an 8-bit RGB or RGBA PNG; an empty frame when the file is not one.
Frame readPng(const std::string& path) {
    Frame frame;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return frame;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_expand(png);
        png_set_gray_to_rgb(png);
        png_read_update_info(png, info);
        frame.width = static_cast<int>(png_get_image_width(png, info));
        frame.height = static_cast<int>(png_get_image_height(png, info));
        if (png_get_rowbytes(png, info) == static_cast<std::size_t>(frame.width) * 3) {
            frame.rgb.resize(static_cast<std::size_t>(frame.width) * frame.height * 3);
            std::vector<png_bytep> rows(frame.height);
            for (int y = 0; y < frame.height; ++y) rows[y] = frame.rgb.data() + static_cast<std::size_t>(y) * frame.width * 3;
            png_read_image(png, rows.data());
        } else {
            frame = {};
        }
    } else {
        frame = {};
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    std::fclose(file);
    return frame;
}

double luminance(const std::uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

struct Totals {
    long long blocks = 0, flatBlocks = 0;
    std::array<long long, 256> lumaHistogram{};
    std::array<long long, 12> hueBins{};
    long long chromatic = 0;
};

// Measures a frame; with `markFlat` its flat blocks are tinted red in place afterwards.
void measure(Frame& f, Totals& t, bool markFlat) {
    std::vector<std::pair<int, int>> flat;
    for (int by = 0; by + 16 <= f.height; by += 16)
        for (int bx = 0; bx + 16 <= f.width; bx += 16) {
            double sum = 0, square = 0;
            for (int y = by; y < by + 16; ++y)
                for (int x = bx; x < bx + 16; ++x) {
                    const double l = luminance(&f.rgb[(static_cast<std::size_t>(y) * f.width + x) * 3]);
                    sum += l;
                    square += l * l;
                }
            const double mean = sum / 256, variance = std::max(0.0, square / 256 - mean * mean);
            ++t.blocks;
            if (std::sqrt(variance) < 3) {
                ++t.flatBlocks;
                flat.emplace_back(bx, by);
            }
        }
    for (std::size_t i = 0; i + 2 < f.rgb.size(); i += 3) {
        const std::uint8_t* p = &f.rgb[i];
        ++t.lumaHistogram[std::clamp(static_cast<int>(luminance(p) + 0.5), 0, 255)];
        const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
        // clearly coloured: saturated, and neither near black nor washed out
        if (hi < 40 || hi - lo < 0.25 * hi) continue;
        const double r = p[0], g = p[1], b = p[2], c = hi - lo;
        double hue;
        if (hi == p[0]) hue = std::fmod((g - b) / c + 6, 6);
        else if (hi == p[1]) hue = (b - r) / c + 2;
        else hue = (r - g) / c + 4;
        ++t.hueBins[std::clamp(static_cast<int>(hue * 2), 0, 11)];
        ++t.chromatic;
    }
    if (!markFlat) return;
    for (auto [bx, by] : flat)
        for (int y = by; y < by + 16; ++y)
            for (int x = bx; x < bx + 16; ++x) {
                std::uint8_t* p = &f.rgb[(static_cast<std::size_t>(y) * f.width + x) * 3];
                p[0] = static_cast<std::uint8_t>((p[0] + 255) / 2);
                p[1] = static_cast<std::uint8_t>(p[1] / 2);
                p[2] = static_cast<std::uint8_t>(p[2] / 2);
            }
}

double percentile(const std::array<long long, 256>& histogram, double fraction) {
    long long total = 0;
    for (long long n : histogram) total += n;
    const long long wanted = static_cast<long long>(fraction * total);
    long long seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[v];
        if (seen > wanted) return v;
    }
    return 255;
}

// Frames side by side, each scaled down to a cell of width `cell` (box filter).
void writeSheet(const std::string& path, const std::vector<Frame>& frames, int columns) {
    if (frames.empty()) return;
    const int cell = 320, gap = 4;
    const int cellHeight = cell * frames[0].height / std::max(1, frames[0].width);
    const int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
    const int width = columns * (cell + gap) + gap, height = rows * (cellHeight + gap) + gap;
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(width) * height * 3, 24);  // bottom-up rows
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        const int ox = gap + static_cast<int>(i % columns) * (cell + gap);
        const int oy = gap + static_cast<int>(i / columns) * (cellHeight + gap);
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < cell; ++x) {
                const int x0 = x * f.width / cell, x1 = std::max(x0 + 1, (x + 1) * f.width / cell);
                const int y0 = y * f.height / cellHeight, y1 = std::max(y0 + 1, (y + 1) * f.height / cellHeight);
                int sum[3] = {0, 0, 0}, count = 0;
                for (int sy = y0; sy < y1 && sy < f.height; ++sy)
                    for (int sx = x0; sx < x1 && sx < f.width; ++sx, ++count)
                        for (int c = 0; c < 3; ++c) sum[c] += f.rgb[(static_cast<std::size_t>(sy) * f.width + sx) * 3 + c];
                const int row = height - 1 - (oy + y);
                for (int c = 0; c < 3; ++c)
                    sheet[(static_cast<std::size_t>(row) * width + ox + x) * 3 + c] =
                        static_cast<std::uint8_t>(sum[c] / std::max(1, count));
            }
    }
    if (!veldmoor::writePng(path, width, height, sheet)) std::fprintf(stderr, "look-stats: cannot write %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::string sheetPath, flatSheetPath;
    int columns = 6;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--sheet" && i + 1 < argc) sheetPath = argv[++i];
        else if (a == "--flat-sheet" && i + 1 < argc) flatSheetPath = argv[++i];
        else if (a == "--columns" && i + 1 < argc) columns = std::max(1, std::atoi(argv[++i]));
        else paths.push_back(a);
    }
    if (paths.empty()) {
        std::fprintf(stderr, "usage: look-stats [--sheet SHEET.png] [--flat-sheet SHEET.png] [--columns N] FRAME.png...\n");
        return 2;
    }
    Totals totals;
    std::vector<Frame> frames, flatFrames;
    for (const std::string& path : paths) {
        Frame f = readPng(path);
        if (f.rgb.empty()) {
            std::fprintf(stderr, "look-stats: %s is not an RGB PNG\n", path.c_str());
            return 1;
        }
        Frame marked = flatSheetPath.empty() ? Frame{} : f;
        measure(marked.rgb.empty() ? f : marked, totals, !marked.rgb.empty());
        if (!sheetPath.empty()) frames.push_back(std::move(f));
        if (!marked.rgb.empty()) flatFrames.push_back(std::move(marked));
    }
    int families = 0;
    std::string bins;
    for (std::size_t b = 0; b < totals.hueBins.size(); ++b) {
        const double share = totals.chromatic ? static_cast<double>(totals.hueBins[b]) / totals.chromatic : 0;
        if (share >= 0.03) ++families;
        char text[32];
        std::snprintf(text, sizeof text, "%s%.3f", b ? "," : "", share);
        bins += text;
    }
    long long pixels = 0;
    for (long long n : totals.lumaHistogram) pixels += n;
    const double p10 = percentile(totals.lumaHistogram, 0.10), p90 = percentile(totals.lumaHistogram, 0.90);
    std::printf("{\"frames\":%zu,\"flatBlockShare\":%.3f,\"lumaP10\":%.0f,\"lumaP90\":%.0f,\"lumaRatio\":%.2f,"
                "\"chromaticShare\":%.3f,\"hueFamilies\":%d,\"hueBins\":[%s]}\n",
                paths.size(), totals.blocks ? static_cast<double>(totals.flatBlocks) / totals.blocks : 0.0, p10, p90,
                p90 / std::max(1.0, p10), pixels ? static_cast<double>(totals.chromatic) / pixels : 0.0, families,
                bins.c_str());
    if (!sheetPath.empty()) writeSheet(sheetPath, frames, columns);
    if (!flatSheetPath.empty()) writeSheet(flatSheetPath, flatFrames, columns);
    return 0;
}
