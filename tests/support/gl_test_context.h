// A GL compatibility context on a hidden window, for tests that prove GL state
// through pixels read back. Needs a display (the test run provides Xvfb).
#pragma once

#include <cstdint>
#include <vector>

#include <GL/glew.h>

namespace veldmoor::test {

class GlTestContext {
public:
    // Creates a width x height window (hidden), a compatibility context with 24 depth
    // and 8 stencil bits, makes it current and initialises GLEW. ok() tells whether
    // that worked; tests skip themselves when it did not.
    GlTestContext(int width = 256, int height = 256);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool ok() const { return context_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

    // RGBA pixels of the back buffer, bottom row first.
    std::vector<std::uint8_t> readPixels() const;
    // One RGBA pixel of the back buffer at (x, y), y counted from the bottom.
    std::uint32_t pixel(int x, int y) const;

private:
    int width_;
    int height_;
    void* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace veldmoor::test

// Skips the current test when no GL context could be made.
#define VELDMOOR_REQUIRE_GL(ctx)                                   \
    do {                                                           \
        if (!(ctx).ok()) GTEST_SKIP() << "no GL context available"; \
    } while (0)
