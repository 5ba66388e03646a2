#pragma once

#include <glm/glm.hpp>

#include <optional>

namespace Corvantis::GUI::Gizmo {

// A half line in world space; the direction has unit length.
struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;
};

// How the world shows on screen: the camera's matrices and the rectangle of the
// scene image in GUI screen pixels, one pixel per image pixel, y down on screen.
// Perspective and orthographic projections alike, through the matrices alone.
struct Viewport {
    // Where a world point shows; nothing for a point on or behind the eye plane.
    std::optional<glm::vec2> WorldToScreen(const glm::vec3& world) const;
    // The line of sight through a screen point, from the near plane away from the
    // viewer. Nothing when the matrices cannot be inverted.
    std::optional<Ray> ScreenRay(const glm::vec2& screen) const;
    // Where a ray meets the plane through `point` with normal `normal`; nothing
    // when the ray runs (nearly) parallel to the plane.
    static std::optional<glm::vec3> Intersect(const Ray& ray, const glm::vec3& point, const glm::vec3& normal);

    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    // Top-left corner and size of the image on screen; the size at least 1 x 1.
    glm::vec2 origin{0.0f};
    glm::vec2 size{1.0f};
};

} // namespace Corvantis::GUI::Gizmo
