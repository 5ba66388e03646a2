#pragma once

#include <glm/glm.hpp>

// Stored in `mode` as its number: the viewport's combo and the input write it directly.
enum class CameraMode : int { Orthographic = 0, Perspective = 1, Top = 2, Bottom = 3, Left = 4, Right = 5 };

// The editor's one camera: a 2D orthographic mode with pan and zoom, a free-flying
// perspective mode and four fixed orthographic views along the world axes. The
// viewport input writes several fields directly.
class Camera {
public:
    Camera(float viewportWidth, float viewportHeight, float zoom);

    glm::mat4 GetProjectionMatrix() const;
    glm::mat4 GetViewMatrix() const;

    // Raw offsets move the pan as given; others are scaled by the sensitivity and
    // the last frame's time in seconds.
    void Pan(float dx, float dy, bool raw, double deltaTime);
    // A positive wheel offset shows more of the world.
    void Zoom(float offset);
    // Every mode but Perspective starts with pan and zoom reset.
    void SetMode(int newMode);
    void UpdateVectors();
    void SetViewportSize(float width, float height);

    glm::vec2 GetPan() const { return pan; }
    int GetMode() const { return mode; }
    float GetZoom() const { return zoom; }

    glm::vec3 position{0.0f, 0.0f, 5.0f};
    glm::vec3 front{0.0f, 0.0f, -1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    float yaw = -90.0f;
    float pitch = 0.0f;
    int mode = static_cast<int>(CameraMode::Orthographic);
    glm::vec2 pan{0.0f};
    float zoom;
    float viewportWidth;
    float viewportHeight;
    float sensitivity = 0.3f;
    float minZoom = 0.01f;
    float maxZoom = 2500.0f;
    float fov = 45.0f;
    float nearPlane = 0.1f;
    float farPlane = 1000.0f;
};
