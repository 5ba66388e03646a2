#pragma once

#include <glm/glm.hpp>
#include <imgui.h>

#include <functional>

namespace Corvantis::Graphics {

// Maps a world point to GUI screen pixels: the scene viewport's conversion, handed
// to whatever draws overlays over the scene image (light circles, collider outlines).
using WorldToScreen = std::function<ImVec2(const glm::vec3&)>;

} // namespace Corvantis::Graphics
