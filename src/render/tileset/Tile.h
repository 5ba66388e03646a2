#pragma once

#include <glm/glm.hpp>

#include <cstdint>

namespace Corvantis::Graphics {

// One tile of a tileset record: a rectangle of the atlas in whole pixels, measured
// in the atlas texture's space (x from the left, y from the image's bottom row).
struct Tile {
    glm::ivec2 position{0};
    glm::ivec2 size{0};
    // Always 0 as the editor writes it.
    std::int32_t texture = 0;

    bool operator==(const Tile&) const = default;
};

} // namespace Corvantis::Graphics
