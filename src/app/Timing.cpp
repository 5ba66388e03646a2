#include "app/Timing.h"

void Timing::Update(double now, bool playing)
{
    deltaTime = now - lastTime;
    lastTime = now;
    // A clock that did not advance (or went back) gives no meaningful rate. The
    // small bias keeps a 20 ms frame at 50 despite the clock's binary rounding.
    fps = deltaTime > 0.0 ? static_cast<int>(1.0 / deltaTime + 1e-9) : 0;
    frameTimeMs = static_cast<float>(deltaTime * 1000.0);
    if (autosaveEnabled && !playing)
        UpdateAutosave();
}

void Timing::UpdateAutosave()
{
    autosaveRemaining -= static_cast<float>(deltaTime);
    autosaveElapsed += static_cast<float>(deltaTime);
    if (autosaveElapsed >= autosaveInterval) {
        if (onAutosave)
            onAutosave();
        autosaveRemaining = autosaveInterval;
        autosaveElapsed = 0.0f;
    }
}
