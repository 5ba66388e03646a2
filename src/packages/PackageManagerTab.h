#pragma once

namespace Corvantis::GUI {

// The tabs of the package manager window, in display order.
enum class PackageManagerTab : int {
    All = 0,
    Installed = 1,
    Available = 2,
};

} // namespace Corvantis::GUI
