// The process-wide run mode: set by the command line, then by every exit rule; each
// mode's loop runs only while it still holds that mode's value.
#pragma once

namespace veldmoor {

enum class RunMode {
    Preview = 2,
    Run = 3,
    Configure = 4,
    Exit = 5,
};

}  // namespace veldmoor
