#pragma once

#include <glm/glm.hpp>

namespace Corvantis::Graphics {

class Billboard;

// The light bulb every 2D light shows where it stands: one "billboard" program and
// one billboard with the icon "res/icons/ui/light_on.png", shared by all lights of
// the process. Made on the first draw, so lights load and save without a GL
// context; kept until Clear. Main thread only.
class LightIcon {
public:
    static constexpr const char* IconPath = "res/icons/ui/light_on.png";

    // Draws the icon centred at the point with these matrices, making the program
    // and billboard first when they do not exist. Needs a current GL context.
    static void Draw(const glm::vec3& position, const glm::mat4& view, const glm::mat4& projection);

    // The shared billboard, or null before the first draw.
    static const Billboard* Get();

    // Deletes the billboard (its program goes with the shader cache); called while
    // the context still exists, before it is destroyed.
    static void Clear();
};

} // namespace Corvantis::Graphics
