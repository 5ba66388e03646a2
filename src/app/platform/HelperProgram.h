#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace Corvantis::Platform {

// Runs a desktop helper program (update-mime-database, update-desktop-database,
// xdg-open, ...) from an argument vector, never through a shell, with its
// standard input on /dev/null.
class HelperProgram {
public:
    // Runs the program and waits for it. The program's exit status; nothing when it
    // is not installed (looked up on PATH) or could not be started. arguments[0] is
    // the program's name.
    static std::optional<int> Run(const std::vector<std::string>& arguments);

    // Starts the program and returns at once; ChildReaper reaps it when it ends.
    // False when it is not installed or could not be started.
    static bool Start(const std::vector<std::string>& arguments);

    // Pointers to the arguments, ended by a null pointer, as the exec family takes them;
    // valid while the arguments live unchanged.
    static std::vector<char*> ArgumentVector(std::vector<std::string>& arguments);

private:
    // The started child's id; nothing (logged) when it could not be started.
    static std::optional<pid_t> spawn(const std::vector<std::string>& arguments);
};

} // namespace Corvantis::Platform
