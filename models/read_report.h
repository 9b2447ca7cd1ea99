// What a reader says about the bytes it was given, besides the record it returns: used
// by the inspect tool and the tests.
#pragma once

#include <string>

namespace veldmoor {

struct ReadReport {
    bool complete = false;  // the reader consumed exactly the file's bytes
    std::string error;      // empty, or a short text naming why the file was rejected
};

// Prints the one warning line for a rejected file:
// veldmoor3d: models: "<fileName>" <what>
void warnRejected(const char* module, const std::string& fileName, const std::string& what);

}  // namespace veldmoor
