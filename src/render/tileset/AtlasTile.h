#pragma once

#include <glm/glm.hpp>

#include <cstdint>

namespace Corvantis::Graphics {

// A tile ready for drawing: its rectangle in texture coordinates of the atlas.
struct AtlasTile {
    std::int32_t index = 0;
    glm::vec2 uvOffset{0.0f};
    glm::vec2 uvSize{0.0f};
    std::uint32_t texture = 0;
};

} // namespace Corvantis::Graphics
