// The full-screen run: brings up the window, the context and the data in order, runs
// the frame loop and returns after the shutdown.
#pragma once

#include <string>

#include "shell/runtime.h"

namespace veldmoor {

// The loading step: the loading screen, the clock glyphs and the scene with its models.
void loadStartupData(Runtime& runtime);

// Runs the flight; returns false when the render window could not be created.
bool runFullScreen(Runtime& runtime);

// Whether --capture-frames asks for this frame (0: the loading screen).
bool wantsCapture(const RunControls& controls, long long frame);
// Saves the back buffer as frame-N.png in the capture folder.
void writeCapture(Runtime& runtime, long long frame);

// The --benchmark report: one JSON object on one line.
std::string benchmarkJson(const Runtime& runtime);

}  // namespace veldmoor
