#pragma once

#include <string>

namespace Corvantis::GUI {

// Play, pause, step and stop: the only changes of the play state besides the frame
// loop's end of a single step. Play writes the active scene to its file in the
// project and runs it in place; Stop reads that file back, so everything the game
// changed is dropped, and selects again the entity that was selected. Main thread.
class PlayControls {
public:
    static constexpr float ButtonWidth = 80.0f;

    // The three buttons on the main menu bar: Play or Stop, Pause or Resume, Step.
    static void Draw();

    // Starts playing the active scene after writing it, with every entity, into the
    // project's "data" folder and listing it in the project file. Refused, with
    // the reason logged and nothing changed, without an open project or active
    // scene, or when the scene could not be written: Stop would have nothing to
    // go back to.
    static void Play();
    // Puts back the scene written by Play in place of the played one, whatever
    // scene is active by then, and returns to editing. When that file cannot be
    // read the played scene stays (logged) rather than an empty one.
    static void Stop();
    static void Pause();
    static void Resume();
    // Lets the simulation run for exactly one frame, then pauses.
    static void Step();

    // The UUID of the scene Play wrote, empty when nothing has been played.
    static const std::string& PlayedScene() { return playedScene; }

private:
    static bool saveForPlay();
    static void restorePlayedScene();

    static inline std::string playedScene;
    // Whether Play's store wrote everything, the project file too. If not, the
    // scene Stop reads back counts as changed, so that the next store lists it.
    static inline bool playedSceneStored = false;
};

} // namespace Corvantis::GUI
