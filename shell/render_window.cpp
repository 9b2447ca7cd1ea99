#include "shell/render_window.h"

#include <GL/glu.h>

#include <cstdint>
#include <vector>

#include "shell/gamma.h"

namespace veldmoor {
namespace {

const char* glText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

void switchDisplayMode(RenderWindow& window, Platform& platform) {
    ScreenMode current;
    if (!platform.readDisplayMode(current)) {
        platform.messageBox("Could Not Enum Display Settings", "Error");
        return;
    }
    // Only the width and height change; the desktop keeps its colour depth.
    if (!platform.switchDisplayMode(window.modeWidth, window.modeHeight)) {
        platform.messageBox("Display Mode Not Compatible", "Error");
        platform.postQuit(0);
    }
}

bool createRenderWindow(RenderWindow& window, Platform& platform, const std::string& title, int width,
                        int height, std::uint64_t hostWindow) {
    if (!window.windowed) {
        switchDisplayMode(window, platform);
        platform.showCursor(false);
    }
    WindowRequest request;
    request.title = title;
    request.width = width;
    request.height = height;
    request.fullScreen = !window.windowed;
    request.parentWindow = hostWindow;
    request.coverMonitors = !window.windowed;
    return platform.createWindow(request);
}

bool setPixelFormat(RenderWindow& window, Platform& platform) {
    PixelFormatRequest request;
    request.colourBits = window.modeBits;
    request.depthBits = window.modeBits;
    request.stencilBits = 32;
    request.doubleBuffer = true;
    // Four samples a pixel against jagged edges (rings, lattices, spindles); a platform
    // without them, or whose GL draws in software, gives a format without.
    request.samples = 4;
    if (!platform.choosePixelFormat(request)) {
        platform.messageBox("ChoosePixelFormat failed", "Error");
        return false;
    }
    if (!platform.setPixelFormat()) {
        platform.messageBox("SetPixelFormat failed", "Error");
        return false;
    }
    return true;
}

void setProjection(int width, int height) {
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / height, 0.001, 300.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void initGl(RenderWindow& window, Platform& platform, Log& log, float gamma) {
    startFrameTimer(window.timer);
    window.clientRect = platform.clientSize();
    if (!setPixelFormat(window, platform)) platform.postQuit(0);
    window.contextReady = platform.createGlContext();
    if (window.contextReady) window.clientRect = platform.clientSize();
    if (window.windowed && window.clientRect.width > 0 && window.clientRect.height > 0) {
        // A window of its own size (ours, or a host's): the mode is that size.
        window.modeWidth = window.clientRect.width;
        window.modeHeight = window.clientRect.height;
    }
    setProjection(window.clientRect.width, window.clientRect.height);
    window.fadeAlpha = 1.0f;

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    platform.swapBuffers();

    window.captureSize = window.modeHeight >= 1024 ? 1024 : window.modeHeight >= 512 ? 512 : 256;
    if (window.contextReady) {
        glGenTextures(1, &window.captureTexture);
        glBindTexture(GL_TEXTURE_2D, window.captureTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The frame buffer is black here: the square is defined black from memory, which
        // gives the same texels as copying it without waiting for the driver to build
        // its copy path (the first snapshot of the flight builds it).
        const std::vector<std::uint8_t> black(std::size_t(window.captureSize) * window.captureSize * 3, 0);
        GLint previousAlignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, window.captureSize, window.captureSize, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     black.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);

    window.timer.speedScale = 50.0f;

    glewExperimental = GL_TRUE;
    const bool glewReady = window.contextReady && glewInit() == GLEW_OK;
    if (!glewReady) log.write("Glew init failed!");

    if (window.contextReady) glGetIntegerv(GL_MAX_TEXTURE_UNITS, &window.maxTextureUnits);
    log.write("Video card: ", glText(GL_RENDERER));
    log.write("Vendor: ", glText(GL_VENDOR));
    log.write("OpenGL version : ", glText(GL_VERSION));
    log.write("Max Texture Units: ", window.maxTextureUnits);
    GLint samples = 0;
    if (window.contextReady) glGetIntegerv(GL_SAMPLES, &samples);
    log.write("Multisample: ", samples);

    window.vboSupported = glewReady && GLEW_ARB_vertex_buffer_object && glGenBuffersARB && glBindBufferARB &&
                          glBufferDataARB && glDeleteBuffersARB;
    log.write(window.vboSupported ? "VBO supported" : "VBO not supported!");

    window.occlusionSupported = false;
    if (glewReady && GLEW_ARB_occlusion_query && glGetQueryivARB) {
        GLint bits = 0;
        glGetQueryivARB(GL_SAMPLES_PASSED_ARB, GL_QUERY_COUNTER_BITS_ARB, &bits);
        window.occlusionQueryBits = bits;
        window.occlusionSupported = bits >= 1;
    }
    if (window.occlusionSupported) {
        log.write("ARB_Occlusion_querry supported");
        log.write("Occlussion querry bit: ", window.occlusionQueryBits);
    } else {
        log.write("ARB_Occlusion_querry not supported!");
    }
    log.write("Model manager init");

    if (window.windowed) return;
    // The ramp on the screen is kept whole, so the user's own curve comes back exactly;
    // the exponent estimate is still logged.
    window.startRampKnown = platform.getGammaRamp(window.startRamp);
    window.oldGamma = estimateGammaExponent(platform);
    log.write("Old Gamma: ", window.oldGamma);
    const double exponent = 4.0 - static_cast<double>(gamma);
    setGammaExponent(platform, exponent);
    window.gammaChanged = true;
    log.write("New Gamma: ", exponent);
}

void restoreGamma(RenderWindow& window, Platform& platform) {
    if (!window.gammaChanged) return;
    // Every monitor's own ramp comes back whole where the platform kept them; otherwise
    // the ramp read at start, or the power ramp of its estimate.
    if (!platform.restoreGammaRamp()) {
        if (window.startRampKnown) {
            platform.setGammaRamp(window.startRamp);
        } else {
            setGammaExponent(platform, window.oldGamma);
        }
    }
    window.gammaChanged = false;
}

void setSwapInterval(Platform& platform, Log& log, bool waitForRetrace) {
    if (!waitForRetrace) {
        platform.setSwapInterval(0);
        log.write("Swap interval: ", 0);
    } else if (platform.setSwapInterval(-1)) {
        log.write("Swap interval: ", -1);
    } else if (platform.setSwapInterval(1)) {
        log.write("Swap interval: ", 1);
    } else {
        log.write("No swap control: the frame cap alone paces the frames");
    }
}

void shutdownWindow(RenderWindow& window, Platform& platform, Log& log) {
    log.write("Max fps: ", window.timer.maxFps);
    log.write("Min fps: ", window.timer.minFps);
    log.write("Fps: ", (window.timer.minFps + window.timer.maxFps) * 0.5f);
    platform.destroyGlContext();
    window.contextReady = false;
    if (window.fullScreen) {
        platform.restoreDisplayMode();
        platform.showCursor(true);
        window.fullScreen = false;
    }
    platform.postQuit(0);
}

}  // namespace veldmoor
