// The window's way of opening an address: xdg-open, found on PATH, run in a detached
// process without a shell, the address its one argument.
#pragma once

#include <string>

namespace desktop {

// False and a log line when the address cannot be handed over: it is empty or starts
// with "-" (xdg-open would take it for an option), no xdg-open is on PATH, or it could
// not be started.
bool xdgOpen(const std::string& address);

} // namespace desktop
