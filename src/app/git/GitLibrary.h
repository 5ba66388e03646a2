#pragma once

#include <string>

namespace Corvantis::Git {

// The git library as the editor uses it: initialised once for the whole run (its
// global state is never torn down, since windows ask about repositories until
// exit), and its last error as text for log lines.
class GitLibrary {
public:
    // Initialises the library on the first call; later calls do nothing. Safe from
    // any thread.
    static void Init();

    // The calling thread's last git error message, or a plain note when the library
    // left none (it may return no error record at all).
    static std::string LastErrorMessage();
};

} // namespace Corvantis::Git
