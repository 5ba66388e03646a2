/*
 * Builds the editor camera's matrices from an integer mode. Perspective uses fov, aspect, planes
 * and the position, front and up that UpdateVectors derives from yaw and pitch. The 2D
 * orthographic mode and the four axis views share one orthographic box sized by zoom times the
 * viewport's pixels. The 2D mode is viewed through pan, while the axis views look at the origin
 * from 10 units out. Pan and Zoom change only the 2D state, and SetMode resets it for every mode
 * but Perspective.
 */
#include "render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace {
// Each wheel notch scales zoom by 2.5 percent, whatever the offset's size.
constexpr double ZoomStep = 1.025;

constexpr int modeNumber(CameraMode mode) { return static_cast<int>(mode); }
} // namespace

Camera::Camera(float viewportWidth, float viewportHeight, float zoom)
    : zoom(zoom), viewportWidth(viewportWidth), viewportHeight(viewportHeight)
{
}

glm::mat4 Camera::GetProjectionMatrix() const
{
    if (mode == modeNumber(CameraMode::Perspective))
        return glm::perspective(glm::radians(fov), viewportWidth / viewportHeight, nearPlane, farPlane);
    // A mode number outside 0 to 5 gets the identity projection.
    if (mode < modeNumber(CameraMode::Orthographic) || mode > modeNumber(CameraMode::Right))
        return glm::mat4(1.0f);
    // Zoom is world units per pixel. For example, zoom 1 on an 800 x 600 viewport spans -400 to
    // 400 by -300 to 300.
    const float halfWidth = zoom * viewportWidth * 0.5f;
    const float halfHeight = zoom * viewportHeight * 0.5f;
    // The depth range is symmetric, so the axis views, whose eye sits 10 units out, also show
    // geometry behind the eye.
    return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, -farPlane, farPlane);
}

glm::mat4 Camera::GetViewMatrix() const
{
    const glm::vec3 origin(0.0f);
    switch (mode) {
    case modeNumber(CameraMode::Perspective): return glm::lookAt(position, position + front, up);
    case modeNumber(CameraMode::Top):
        // The top view looks down the Y axis with -Z toward the top of the screen.
        return glm::lookAt(glm::vec3(0.0f, 10.0f, 0.0f), origin, glm::vec3(0.0f, 0.0f, -1.0f));
    case modeNumber(CameraMode::Bottom):
        return glm::lookAt(glm::vec3(0.0f, -10.0f, 0.0f), origin, glm::vec3(0.0f, 0.0f, 1.0f));
    case modeNumber(CameraMode::Left):
        return glm::lookAt(glm::vec3(-10.0f, 0.0f, 0.0f), origin, glm::vec3(0.0f, 1.0f, 0.0f));
    case modeNumber(CameraMode::Right):
        return glm::lookAt(glm::vec3(10.0f, 0.0f, 0.0f), origin, glm::vec3(0.0f, 1.0f, 0.0f));
    // The 2D mode and any out-of-range mode translate by the negative pan.
    default: return glm::translate(glm::mat4(1.0f), glm::vec3(-pan.x, -pan.y, 0.0f));
    }
}

void Camera::Pan(float dx, float dy, bool raw, double deltaTime)
{
    if (raw) {
        pan += glm::vec2(dx, dy);
        return;
    }
    // The sum is computed in double. For example, dx 100 at sensitivity 0.3 and 0.016 s moves the
    // pan 0.48.
    pan.x = static_cast<float>(pan.x + static_cast<double>(dx) * sensitivity * deltaTime);
    pan.y = static_cast<float>(pan.y + static_cast<double>(dy) * sensitivity * deltaTime);
}

void Camera::Zoom(float offset)
{
    if (offset > 0.0f)
        zoom = static_cast<float>(zoom * ZoomStep);
    else if (offset < 0.0f)
        zoom = static_cast<float>(zoom / ZoomStep);
    // Zoom is clamped after every call, even when the offset is zero.
    zoom = std::min(std::max(zoom, minZoom), maxZoom);
}

void Camera::SetMode(int newMode)
{
    mode = newMode;
    if (mode == modeNumber(CameraMode::Perspective))
        return;
    pan = glm::vec2(0.0f);
    zoom = 1.0f;
}

void Camera::UpdateVectors()
{
    const float yawRadians = glm::radians(yaw);
    const float pitchRadians = glm::radians(pitch);
    // With yaw -90 and pitch 0, front comes out as (0, 0, -1), matching the defaults.
    front = glm::normalize(glm::vec3(std::cos(yawRadians) * std::cos(pitchRadians), std::sin(pitchRadians),
                                     std::sin(yawRadians) * std::cos(pitchRadians)));
    right = glm::normalize(glm::cross(front, glm::vec3(0.0f, 1.0f, 0.0f)));
    up = glm::normalize(glm::cross(right, front));
}

void Camera::SetViewportSize(float width, float height)
{
    viewportWidth = width;
    viewportHeight = height;
}
