// Stand-in static models for the furniture the scene places: simple shapes under the
// final names, with the node names the saver animates ("ssystem", "clock").
#pragma once

#include <string>
#include <vector>

#include "tools/content/static_model_writer.h"

namespace veldmoor::content {

struct NamedModel {
    std::string name;  // file "Models/" + name + ".BSM"
    StaticModelRecord model;
};

// Every model the interior's nodes name.
std::vector<NamedModel> makePropModels();

}  // namespace veldmoor::content
