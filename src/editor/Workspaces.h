#pragma once

#include <filesystem>
#include <map>
#include <string>

struct GLFWmonitor;

// Saved window layouts ("workspaces"): files of the GUI library's layout settings in
// the "workspaces" folder of the settings folder. "Name.ini" is a workspace;
// "Name@topology.ini" is its variant for one monitor arrangement, where the topology
// has one letter per monitor: "h" for a landscape work area, "v" otherwise.
class Workspaces {
public:
    static std::filesystem::path GetDirectory();
    // The arrangement of the monitors connected now; empty without the windowing library.
    static std::string GetTopology();
    // The workspace the live layout came from: its file's stem, cut at the first "@".
    static std::string GetCurrentName();
    static bool IsTopologyOverride();

    // The files of the workspace whose base file is given: variants under their
    // topology text, the base file itself under "*". Empty for a variant's path.
    static std::map<std::string, std::filesystem::path> findOverrides(const std::filesystem::path& baseFile);

    // Makes the workspace current, preferring its variant for the present monitors,
    // and restarts the user interface so that the layout is loaded.
    static void Switch(const std::filesystem::path& file);
    // Writes the live layout; an empty path means the current workspace file.
    static bool Save(const std::filesystem::path& file = {});
    // Copies the current workspace file (never over an existing one) and makes the
    // copy current.
    static bool Duplicate(const std::filesystem::path& file);
    // Removes the current workspace file and switches to the given one (empty:
    // "Default.ini"). A file that cannot be removed stays current.
    static bool DeleteCurrent(const std::filesystem::path& file = {});

    // The windowing library's monitor callback: with "automaticWorkspaceSwitching"
    // on, switches to the current workspace's layout for the new arrangement.
    static void onMonitorChanged(GLFWmonitor* monitor, int event);

    // The file the next user interface loads, and the one the live layout came from.
    static inline std::string requestedLayoutPath;
    static inline std::string currentLayoutPath;
};
