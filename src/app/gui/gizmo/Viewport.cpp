/*
 * Converts between world space and screen pixels through projection * view. WorldToScreen goes
 * forward through clip space and NDC. ScreenRay goes backward by unprojecting the NDC near and far
 * depths through the inverted matrix. Intersect meets a ray with a plane. Each returns nothing
 * instead of an infinite or NaN result.
 */
#include "app/gui/gizmo/Viewport.h"

#include <cmath>

namespace Corvantis::GUI::Gizmo {

namespace {
// Below this the ray grazes the plane and the meeting point runs off to infinity.
constexpr float MinCosine = 1e-4f;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

std::optional<glm::vec2> Viewport::WorldToScreen(const glm::vec3& world) const
{
    const glm::vec4 clip = projection * view * glm::vec4(world, 1.0f);
    // Written as !(w > 0) so that a NaN w is rejected as well.
    if (!(clip.w > 0.0f))
        return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps NDC −1..1 onto the image rectangle and flips y. Example: NDC (0,0) lands at origin +
    // size / 2, and NDC y = 1 lands on the top edge, origin.y.
    return glm::vec2((ndc.x * 0.5f + 0.5f) * size.x + origin.x, (0.5f - ndc.y * 0.5f) * size.y + origin.y);
}

std::optional<Ray> Viewport::ScreenRay(const glm::vec2& screen) const
{
    // The inverse of the pixel mapping in WorldToScreen.
    const float nx = 2.0f * (screen.x - origin.x) / size.x - 1.0f;
    const float ny = 1.0f - 2.0f * (screen.y - origin.y) / size.y;
    const glm::mat4 unproject = glm::inverse(projection * view);
    // NDC depths −1 and 1 bound the view volume, so these are the points on the near and far
    // planes.
    const glm::vec4 nearPoint = unproject * glm::vec4(nx, ny, -1.0f, 1.0f);
    const glm::vec4 farPoint = unproject * glm::vec4(nx, ny, 1.0f, 1.0f);
    // A w of zero is a point at infinity and cannot be divided out.
    if (nearPoint.w == 0.0f || farPoint.w == 0.0f)
        return std::nullopt;
    const glm::vec3 start = glm::vec3(nearPoint) / nearPoint.w;
    const glm::vec3 end = glm::vec3(farPoint) / farPoint.w;
    const glm::vec3 along = end - start;
    const float length = glm::length(along);
    // A singular matrix gives infinities or NaNs from the inverse. They are caught here, so the
    // division below always has a finite, nonzero length.
    if (!finite(start) || !std::isfinite(length) || length == 0.0f)
        return std::nullopt;
    return Ray{start, along / length};
}

std::optional<glm::vec3> Viewport::Intersect(const Ray& ray, const glm::vec3& point, const glm::vec3& normal)
{
    const float facing = glm::dot(ray.direction, normal);
    // With a unit normal, facing is the cosine between the ray and the normal.
    if (std::abs(facing) < MinCosine)
        return std::nullopt;
    // The signed distance along the ray. A plane behind the ray's start gives a negative distance,
    // and that hit is still returned.
    const float distance = glm::dot(point - ray.origin, normal) / facing;
    const glm::vec3 hit = ray.origin + ray.direction * distance;
    if (!finite(hit))
        return std::nullopt;
    return hit;
}

} // namespace Corvantis::GUI::Gizmo
