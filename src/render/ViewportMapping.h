#pragma once

#include <glm/glm.hpp>

class Camera;
class MultiSampledFramebuffer;

namespace Corvantis::Graphics {

// How the scene image on screen relates to the world: the camera's matrices and
// the image's size and top-left corner in GUI screen pixels, one screen pixel per
// image pixel, y down on screen and up in normalised device coordinates. Every
// editor overlay (gizmos, outlines, picking, zoom about the cursor) maps through it.
struct ViewportMapping {
    // The mapping of the scene image as the viewport last showed it.
    static ViewportMapping Of(const Camera& camera, const MultiSampledFramebuffer& image);

    // The world point under a screen point, on the plane half way into the clip
    // range (z = 0 for the orthographic editor camera).
    glm::vec2 ScreenToWorld(const glm::vec2& screen) const;
    // Where a world point shows on screen. A point on the camera's eye plane
    // (clip w = 0) is mapped without the perspective division.
    glm::vec2 WorldToScreen(const glm::vec3& world) const;

    glm::mat4 projection{1.0f};
    glm::mat4 view{1.0f};
    // Image size in pixels (at least 1 x 1) and its top-left corner on screen.
    glm::vec2 size{1.0f};
    glm::vec2 origin{0.0f};
};

} // namespace Corvantis::Graphics
