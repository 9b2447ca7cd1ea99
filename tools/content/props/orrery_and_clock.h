// The two props whose parts the saver turns: the orrery "ssystem" (planets on arms
// about a sun) and the wall "clock" (hands about the dial's centre, a pendulum).
#pragma once

#include "tools/content/props/props.h"

namespace veldmoor::content::props {

// The orrery: "Hull" -> "orbit1".."orbit3", "planet_dummy01".."planet_dummy04" each with
// its "planetNN", and "planet_dummy05" -> "moon01" under "planet_dummy03"; "emit sun".
PropModel makeOrrery();

// The wall clock, dial facing +y: "Hull", "Pendulum", "Arrow01" (minute), "Arrow02"
// (hour), "Arrow03" (second), "CollMesh"; "emit steam01", "emit steam02".
PropModel makeClock();

// Where the clock's hands turn, and the pendulum's hinge (model space).
inline constexpr Float3 clockDialCentre{0, 20, 190};
inline constexpr Float3 clockPendulumHinge{0, 9, 161};

}  // namespace veldmoor::content::props
