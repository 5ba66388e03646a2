#pragma once

class Scene;

namespace Corvantis::Project {
class Project;
}

namespace Corvantis::GUI {

// The open project's scenes as the editor holds them. The editor has no Save
// command: a scene reaches its file when it is played and, when it changed, at
// the autosave, when the editor closes and before another project takes the open
// one's place, each time the way Play writes it (Project::StoreScene). Nothing is
// written while a scene is played: the scenes then hold the game's state, and the
// played scene's file already holds it as it was before Play. Main thread only.
class ProjectScenes {
public:
    // Whether another project may replace the open one now: not from Play until
    // Stop, since Stop puts the played scene back from the open project's folder.
    static bool CanReplaceProject();

    // Writes the scene into the project when it changed since it was last read or
    // stored; true when it is on disk afterwards. A scene nobody changed is not
    // written: its files hold it already, and writing them again would only change
    // their form (hand-written files would be reformatted, a project under version
    // control would show changes after merely opening the editor). Nor is one that
    // holds nothing to keep: an empty scene the project does not list yet (the
    // "Default" scene of a fresh start) is left out, or every session would add an
    // empty scene to the project. Failures are logged by the project.
    static bool Store(Scene& scene, const Project::Project& project);

    // Every scene the editor holds into the open project, each as Store does; only
    // with a project open and in Edit mode. A scene that cannot be written is
    // logged at error level and, with showFailures (the window is still drawn),
    // shown in a message box. True when everything there was to write was written.
    static bool StoreAll(bool showFailures);

    // Before another project takes the open one's place: StoreAll, then
    // ReleaseScenes. Nothing without an open project: scenes made before any
    // project was open stay for the next one.
    static void LeaveProject();
    // Every scene is let go with what still refers to it (the selection, the
    // animation editor's driver), and the editor holds no scene until the caller
    // makes the next one active.
    static void ReleaseScenes();
};

} // namespace Corvantis::GUI
