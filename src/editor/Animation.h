#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"

namespace Corvantis::GUI {

// The animation editor: the driver's sequences as nodes and a timeline.
class Animation : public Window {
public:
    static constexpr const char* Title = ICON_CI_DEVICE_CAMERA_VIDEO " Animation";

    Animation() : Window(false) {}

    void Draw() override;
};

} // namespace Corvantis::GUI
