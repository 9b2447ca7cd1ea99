// The run loop of the full-screen mode: message pump, one frame per empty queue, the
// fade-in and snapshot cross-fade, the exit rules, and the shutdown order afterwards.
#pragma once

#include "platform/platform.h"
#include "shell/run_mode.h"
#include "shell/runtime.h"

namespace veldmoor {

// Runs frames while the mode is Run, then shuts down in the fixed order (sound, gamma,
// window, textures, models, context and display). Returns after shutdownWindow.
void runLoop(Runtime& runtime);

// The render window's reaction to one event: close and any key but the space bar end
// the run; system keys (Alt held, F10) take the default path.
void windowProcedure(const WindowEvent& event, RunMode& runMode);

// One frame: clear, frame step, snapshot pass, scene, particles, overlay, swap.
void renderFrame(Runtime& runtime);

// Clock update, fades and the mouse rule; at the start of every frame.
void frameStep(RenderWindow& window, Platform& platform, bool exitOnMouseMove, RunMode& runMode);

// After each frame: a left click ends the run, held now or pressed since the last frame.
void pollInput(Platform& platform, RunMode& runMode);

}  // namespace veldmoor
