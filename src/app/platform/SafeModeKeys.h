#pragma once

namespace Corvantis::Platform {

// The keys that offer safe mode at start-up: left Ctrl and left Shift held together.
class SafeModeKeys {
public:
    // True when both keys are down at the moment of the call, read from the X server's
    // key map (through the windowing library's connection when it is initialised);
    // false when there is no display.
    static bool AreHeld();
};

} // namespace Corvantis::Platform

// Start-up's test for the safe-mode keys (SafeModeKeys::AreHeld).
bool IsSafeModeKeyHeld();
