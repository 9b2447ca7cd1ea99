// The floor of any frame: an SDL GL window of the saver's kind (compatibility context,
// 8-bit colour, 24-bit depth, 8-bit stencil, double buffer) that only clears colour and
// depth and swaps. bench/flight divides the saver's frame times by these.
// Usage: frame-floor WIDTHxHEIGHT FRAMES [SAMPLES]; prints one JSON object.
#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    int width = 1280, height = 720, frames = 1500, samples = 0;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) return 2;
    if (argc > 2) frames = std::max(2, std::atoi(argv[2]));
    if (argc > 3) samples = std::atoi(argv[3]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "frame-floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
    SDL_Window* window = SDL_CreateWindow("frame floor", 0, 0, width, height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "frame-floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(frames));
    auto last = std::chrono::steady_clock::now();
    for (int i = 0; i <= frames; ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        const auto now = std::chrono::steady_clock::now();
        // The first frame carries the context's start-up; like the saver's, it is not counted.
        if (i > 0) times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    double sum = 0;
    for (double t : times) sum += t;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    // The saver's own percentile: linear between the two nearest ranks.
    auto at = [&](double q) {
        const double rank = q * (sorted.size() - 1);
        const auto low = static_cast<std::size_t>(rank);
        const std::size_t high = std::min(low + 1, sorted.size() - 1);
        return sorted[low] + (sorted[high] - sorted[low]) * (rank - low);
    };
    std::printf("{\"frames\": %zu, \"samples\": %d, \"frameMs\": {\"mean\": %.4f, \"median\": %.4f, \"p95\": %.4f, "
                "\"max\": %.4f}}\n",
                times.size(), samples, sum / times.size(), at(0.5), at(0.95), sorted.back());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
