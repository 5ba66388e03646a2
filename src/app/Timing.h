#pragma once

#include <functional>

// Frame time, frames per second, the fixed simulation step and the countdown of
// the periodic autosave notice. Updated once at the start of every frame.
class Timing {
public:
    bool autosaveEnabled = true;
    float autosaveInterval = 900.0f;
    float autosaveRemaining = 900.0f;
    float autosaveElapsed = 0.0f;
    double lastTime = 0.0;
    double deltaTime = 0.0;
    int fps = 0;
    float frameTimeMs = 0.0f;
    float fixedStep = 1.0f / 60.0f;

    // Called when the countdown reaches the interval.
    std::function<void()> onAutosave;

    // now: the windowing library's clock in seconds; playing: the play state is Playing
    // (the countdown stands still then).
    void Update(double now, bool playing);
    void UpdateAutosave();
    // The loop drew nothing from the last frame until `now` (it waited for events):
    // the countdown takes the time waited, but the next frame does not count it, so
    // that what moves by the frame time (the camera, an animation preview) does not
    // jump once drawing resumes. The next frame counts as `frameSeconds` (a refresh
    // period) instead.
    void ResumeAfterIdle(double now, double frameSeconds, bool playing);

    int GetFPS() const { return fps; }
    float GetFrameTimeMs() const { return frameTimeMs; }
    double GetDeltaTime() const { return deltaTime; }
    float GetFixedStep() const { return fixedStep; }

private:
    void advanceAutosave(double seconds);
};
