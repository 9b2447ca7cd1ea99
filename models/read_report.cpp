// The one warning line of a reader that rejected a corrupt file.
#include "models/read_report.h"

#include <cstdio>

namespace veldmoor {

void warnRejected(const char* module, const std::string& fileName, const std::string& what) {
    std::fprintf(stderr, "veldmoor3d: %s: \"%s\" %s\n", module, fileName.c_str(), what.c_str());
}

}  // namespace veldmoor
