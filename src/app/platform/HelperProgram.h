#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Corvantis::Platform {

// Runs a desktop helper program (update-mime-database, update-desktop-database, ...)
// from an argument vector, never through a shell, and waits for it.
class HelperProgram {
public:
    // The program's exit status; nothing when it is not installed (looked up on PATH)
    // or could not be started. arguments[0] is the program's name.
    static std::optional<int> Run(const std::vector<std::string>& arguments);

    // Pointers to the arguments, ended by a null pointer, as the exec family takes them;
    // valid while the arguments live unchanged.
    static std::vector<char*> ArgumentVector(std::vector<std::string>& arguments);
};

} // namespace Corvantis::Platform
