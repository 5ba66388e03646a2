#pragma once

#include "app/gui/Window.h"

#include <cstdint>

namespace Corvantis::GUI {

// The transient notice in the bottom-right corner that reports the periodic
// autosave: visible for five seconds after each one.
class AutoSave : public Window {
public:
    static constexpr std::int64_t VisibleNanoseconds = 5'000'000'000;

    // Stamps an autosave: the local time as the last-autosave text, the notice
    // opened, the steady clock as its time stamp. No file is written.
    static void Notify();

    // Every frame, whatever the open flag: the notice closes itself once its time is up.
    void Draw() override;

    // Whether the notice is still within its time at the steady-clock reading now.
    static bool IsWithinTime(std::int64_t stampNanoseconds, std::int64_t nowNanoseconds);
};

} // namespace Corvantis::GUI
