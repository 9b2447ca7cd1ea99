// The message box of the Linux platform: a GTK dialog with the text, an OK button and
// the caption as its title, run in an event loop of its own that also ends when a
// termination signal arrives (so a box never keeps the saver from its normal shutdown).
#pragma once

#include <cstdint>
#include <string_view>

namespace veldmoor {

// Shows the box above ownerWindow (an X11 window id, 0 for none) and waits until it is
// dismissed (OK, Return, Escape, closed) or a termination signal arrives. False when no
// box could be shown (no display), so the caller can say it another way.
bool showGtkMessageBox(std::string_view text, std::string_view caption, std::uint64_t ownerWindow);

}  // namespace veldmoor
