#pragma once

#include "editor/WorkspaceArchive.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct GLFWmonitor;

// Saved window layouts ("workspaces"): files of the GUI library's layout settings in
// the "workspaces" folder of the settings folder. "Name.ini" is a workspace;
// "Name@topology.ini" is its variant for one monitor arrangement, where the topology
// has one letter per monitor: "h" for a landscape work area, "v" otherwise.
//
// Operations on files log what failed (the operation and the path) and return
// false; the user interface switches only after the files it needs were written.
class Workspaces {
public:
    static std::filesystem::path GetDirectory();
    // The arrangement of the monitors connected now; empty without the windowing library.
    static std::string GetTopology();
    // The arrangement of monitors with these work-area sizes (width, height), in order.
    static std::string TopologyOf(const std::vector<std::pair<int, int>>& workAreas);
    // The workspace the live layout came from: its file's stem, cut at the first "@".
    static std::string GetCurrentName();
    static bool IsTopologyOverride();

    // The distinct workspace names of the folder, in file-name order. Read once and
    // kept while the folder stays the same; rescan reads the folder again.
    static std::vector<std::string> List(bool rescan = false);

    // The files of the workspace whose base file is given: variants under their
    // topology text, the base file itself under "*". Empty for a variant's path.
    static std::map<std::string, std::filesystem::path> findOverrides(const std::filesystem::path& baseFile);
    // The file a switch to the workspace loads: its variant for the topology, if
    // there is one, else the given file.
    static std::filesystem::path FileFor(const std::filesystem::path& baseFile, const std::string& topology);

    // Makes the workspace current, preferring its variant for the present monitors,
    // and restarts the user interface so that the layout is loaded.
    static void Switch(const std::filesystem::path& file);
    // Switches as Switch does, but while the live layout has unsaved changes the
    // save-changes prompt asks first: Yes saves them and switches (not when the
    // save failed), No switches without saving, Cancel stays.
    static void Choose(const std::filesystem::path& file);
    // The GUI library has layout changes that no workspace file holds yet.
    static bool HasUnsavedChanges();

    // Writes the live layout; an empty path means the current workspace file.
    static bool Save(const std::filesystem::path& file = {});
    // Copies the current workspace file and makes the copy current. An existing
    // file is replaced only when asked to (the user agreed to it).
    static bool Duplicate(const std::filesystem::path& file, bool replace = false);
    // Removes the current workspace file and switches to the given one (empty:
    // "Default.ini"). A file that cannot be removed stays current.
    static bool DeleteCurrent(const std::filesystem::path& file = {});

    // The current workspace's base file and every variant of it, packed into an
    // exchange archive.
    static Corvantis::WorkspaceArchive::Outcome Export(const std::filesystem::path& archive);
    // The workspace files of an exchange archive, unpacked into the folder (all or
    // nothing). The live layout stays; imported workspaces are chosen from the list.
    static Corvantis::WorkspaceArchive::Outcome Import(const std::filesystem::path& archive);

    // The windowing library's monitor callback: with "automaticWorkspaceSwitching"
    // on, chooses the current workspace's layout for the new arrangement.
    static void onMonitorChanged(GLFWmonitor* monitor, int event);

    // Shows a failed workspace operation to the user in a message box; the
    // failure itself is logged where it happened.
    static void ReportFailure(const std::string& message);

    // The file the next user interface loads, and the one the live layout came from.
    static inline std::string requestedWorkspacePath;
    static inline std::string currentWorkspacePath;

private:
    static inline std::vector<std::string> names;
    // The folder names was read from; another folder is read afresh.
    static inline std::optional<std::filesystem::path> listedFolder;
};
