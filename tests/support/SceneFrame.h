#pragma once

#include "render/MultiSampledFramebuffer.h"

#include <glm/glm.hpp>

class Entity;
namespace Corvantis::Graphics {
class SceneDrawList;
}

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Draws the active scene the way the scene views do (bind, clear, every root
// entity's update, unbind, resolve) into a framebuffer of its own, through the
// editor camera set to the orthographic mode with no pan and the given world
// units per pixel, so that world points land on known pixels. Multisampled as the
// views' image is at first (4 samples). Needs a current GL context (GlContext).
class SceneFrame {
public:
    SceneFrame(int width, int height, float unitsPerPixel);

    // Draws `frames` frames of the active scene.
    void Draw(int frames = 1);
    // The same with these root entities, whatever scene is active (or none).
    void Draw(const std::vector<std::shared_ptr<Entity>>& roots, int frames = 1);

    // Clears the image and carries out draws recorded before (a scene drawn by Draw
    // while a SceneDrawList recorded), as the views do when the scene changed.
    void Issue(const Corvantis::Graphics::SceneDrawList& draws);

    // RGBA of the resolved image: one pixel (origin bottom left), the pixel under a
    // world point, or every pixel (rows bottom first).
    std::array<std::uint8_t, 4> Pixel(int x, int y) const;
    std::array<std::uint8_t, 4> At(const glm::vec2& world) const;
    std::vector<std::uint8_t> Pixels() const;
    // The pixel under a world point.
    glm::ivec2 PixelOf(const glm::vec2& world) const;

    int Width() const { return framebuffer.GetWidth(); }
    int Height() const { return framebuffer.GetHeight(); }

private:
    // Binds and clears the framebuffer; resolves the image.
    void begin();
    void end();

    MultiSampledFramebuffer framebuffer;
    float unitsPerPixel;
};
