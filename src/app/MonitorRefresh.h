#pragma once

struct GLFWwindow;

namespace Corvantis {

// How fast the display under a window refreshes, as the windowing library knows it.
class MonitorRefresh {
public:
    // In hertz: the monitor a full-screen window covers, else the one under the
    // window's centre, else the primary monitor; 0 when none of them says.
    static int RateOf(GLFWwindow* window);
};

} // namespace Corvantis
