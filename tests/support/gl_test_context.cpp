/*
 * Opens a hidden SDL window with a GL context and reads pixels back from its back buffer. Each
 * failed step of the constructor returns early, leaving the context null for ok() to report, and
 * the destructor undoes what was stored.
 */
#include "tests/support/gl_test_context.h"

#include <SDL.h>

namespace veldmoor::test {

GlTestContext::GlTestContext(int width, int height) : width_(width), height_(height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("veldmoor-gl-test", 0, 0, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return;
    // Stored before the context is tried, so the destructor still destroys the window if that
    // fails.
    window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return;
    context_ = context;
    SDL_GL_MakeCurrent(window, context);
    glewExperimental = GL_TRUE;
    // GLEW looks up its entry points through the current context, so this has to follow
    // SDL_GL_MakeCurrent.
    glewInit();
    glViewport(0, 0, width, height);
}

GlTestContext::~GlTestContext() {
    if (context_) {
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<std::uint8_t> GlTestContext::readPixels() const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * height_ * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::uint32_t GlTestContext::pixel(int x, int y) const {
    std::uint8_t rgba[4] = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Red goes in the top byte whatever the machine's byte order: opaque red gives 0xff0000ff.
    return (std::uint32_t(rgba[0]) << 24) | (std::uint32_t(rgba[1]) << 16) | (std::uint32_t(rgba[2]) << 8) | rgba[3];
}

}  // namespace veldmoor::test
