// The render window of the full-screen run: the display-mode switch, the window, its
// pixel format and GL context, the capability probe, the capture texture used by the
// cross-fade, the projection, and the tear-down at the end.
#pragma once

#include <cstdint>

#include <GL/glew.h>

#include "overlay/screen_quads.h"
#include "platform/platform.h"
#include "scene/frame_state.h"
#include "shell/frame_pacer.h"
#include "shell/frame_timer.h"
#include "shell/log.h"

namespace veldmoor {

struct RenderWindow {
    float fadeAlpha = 0.0f;        // alpha of the black fade-in quad; 1.0 after initGl
    GLuint captureTexture = 0;     // square RGB snapshot of the screen
    int captureSize = 0;           // its edge: 1024, 512 or 256
    int maxTextureUnits = 0;
    bool vboSupported = false;
    bool occlusionSupported = false;
    int occlusionQueryBits = 0;
    int modeWidth = 0;             // pixel size of the chosen display mode
    int modeHeight = 0;
    int modeBits = 0;              // colour depth of the mode; shapes only the pixel format
    bool fullScreen = false;       // the display mode was switched: restore it at shutdown
    bool windowed = false;         // an ordinary window: no mode switch, gamma or cursor change
    double oldGamma = 1.0;         // gamma exponent found on the screen before the run
    GammaRamp startRamp{};         // the ramp found on the screen before the run
    bool startRampKnown = false;   // whether startRamp could be read
    bool gammaChanged = false;     // whether the run set a ramp of its own
    bool contextReady = false;     // a GL context exists and is current
    bool displayGuarded = false;   // a guardian process watches the ramps and the mode
    ScreenMode clientRect{};       // client area size after creation
    // The frame shown on the other monitors (Monitors 1): a copy of the back buffer.
    GLuint mirrorTexture = 0;
    int mirrorTextureWidth = 0;
    int mirrorTextureHeight = 0;

    // Frame timing and per-frame state (the frame loop's).
    FrameTimer timer;
    FramePacer pacer;
    FrameState frame;
    ScreenPoint currentCursor{};
    ScreenPoint referenceCursor{};
    bool resetCursorOnFirstFrame = true;
    float overlayAlpha = 0.0f;     // alpha of the snapshot drawn over the screen
    ScreenQuadList quads;
};

// Switches the display (unless windowed), hides the cursor and creates the window (inside
// hostWindow when it is not 0). False when the window could not be created.
bool createRenderWindow(RenderWindow& window, Platform& platform, const std::string& title, int width,
                        int height, std::uint64_t hostWindow = 0);

// Switches the display to the window's mode, with the messages of a failure.
void switchDisplayMode(RenderWindow& window, Platform& platform);

// Chooses and sets the pixel format for the mode; false (after its message) on failure.
bool setPixelFormat(RenderWindow& window, Platform& platform);

// Everything from the pixel format to the gamma ramp: context, projection, black screen,
// capture texture, capability probe, gamma. gamma is the setting (exponent 4 - gamma).
void initGl(RenderWindow& window, Platform& platform, Log& log, float gamma);

// The swap interval: with waitForRetrace the adaptive form where the driver offers it,
// else 1 (logged either way, and where neither exists the frame cap alone paces the
// frames); without it 0.
void setSwapInterval(Platform& platform, Log& log, bool waitForRetrace);

// Viewport and the 45-degree perspective projection; model-view selected afterwards.
void setProjection(int width, int height);

// Logs the frame-rate statistics, releases the context, restores the display mode and
// the cursor, and posts the quit message.
void shutdownWindow(RenderWindow& window, Platform& platform, Log& log);

// Puts the ramps found at start back on the display, whole (or, when they could not be
// kept, the power ramp of the estimated exponent). Used at the end of the run and on
// early exit.
void restoreGamma(RenderWindow& window, Platform& platform);

}  // namespace veldmoor
