#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"

#include <cstddef>
#include <optional>

namespace Corvantis::GUI {

// The editor's log: every line of the in-editor log sink, coloured by level, with
// auto-scroll; and the (empty) game log beside it, sharing the open flag.
class Log : public Window {
public:
    static constexpr const char* EngineLogTitle = ICON_CI_FILE_TEXT " Engine Log";
    static constexpr const char* GameLogTitle = ICON_CI_FILE_TEXT " Game Log";

    explicit Log(bool open) : Window(open) {}

    void Draw() override;

    // The colour of a level's lines (spdlog's levels); none for the default colour.
    static std::optional<ImVec4> LevelColour(int level);

    bool coloredText = true;
    // Cleared when the user scrolls up; the view then stays where it is.
    bool autoScroll = true;

private:
    void drawRecords();
    // Keeps the newest line in view while following; `lines` is the count shown.
    void followNewest(std::size_t lines);
    void drawOptions();

    float lastScrollY = 0.0f;
    std::size_t lastLines = 0;
};

} // namespace Corvantis::GUI
