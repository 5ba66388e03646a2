/*
 * Converts between GUI screen pixels and world space for the scene image. Of copies the camera's
 * matrices and the image's size and corner. ScreenToWorld goes through the inverted matrices, and
 * WorldToScreen projects and divides by w.
 */
#include "render/ViewportMapping.h"

#include "render/Camera.h"
#include "render/MultiSampledFramebuffer.h"

namespace Corvantis::Graphics {

ViewportMapping ViewportMapping::Of(const Camera& camera, const MultiSampledFramebuffer& image)
{
    ViewportMapping mapping;
    mapping.projection = camera.GetProjectionMatrix();
    mapping.view = camera.GetViewMatrix();
    mapping.size = glm::vec2(static_cast<float>(image.GetWidth()), static_cast<float>(image.GetHeight()));
    mapping.origin = image.imageOrigin;
    return mapping;
}

glm::vec2 ViewportMapping::ScreenToWorld(const glm::vec2& screen) const
{
    const float nx = 2.0f * (screen.x - origin.x) / size.x - 1.0f;
    // Screen y grows downward, so it is flipped: with origin.y 50 and height 200, screen y 50
    // gives ny = 1 (top) and y 250 gives ny = -1 (bottom).
    const float ny = 2.0f * (1.0f - (screen.y - origin.y) / size.y) - 1.0f;
    const glm::mat4 unproject = glm::inverse(view) * glm::inverse(projection);
    const glm::vec4 world = unproject * glm::vec4(nx, ny, 0.0f, 1.0f);
    return glm::vec2(world.x, world.y) / world.w;
}

glm::vec2 ViewportMapping::WorldToScreen(const glm::vec3& world) const
{
    const glm::vec4 clip = projection * view * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = clip.w != 0.0f ? glm::vec2(clip) / clip.w : glm::vec2(clip);
    return glm::vec2((ndc.x * 0.5f + 0.5f) * size.x + origin.x, (1.0f - (ndc.y * 0.5f + 0.5f)) * size.y + origin.y);
}

} // namespace Corvantis::Graphics
