/*
 * Renders into an owned multisampled framebuffer through the application's editor camera, then
 * reads the resolved image back as RGBA bytes. Draw sets the camera to orthographic with a zoom of
 * unitsPerPixel and a viewport of the frame's size, then repeats begin, each root's Update and
 * end. Issue replays a recorded draw list between the same begin and end. Pixel, At and PixelOf
 * read the texture left by the last end.
 */
#include "support/SceneFrame.h"

#include "app/Application.h"
#include "render/SceneDrawList.h"

#include <glad/gl.h>

#include <cmath>

SceneFrame::SceneFrame(int width, int height, float unitsPerPixel) : unitsPerPixel(unitsPerPixel)
{
    framebuffer.Resize(width, height);
}

void SceneFrame::Draw(int frames)
{
    const auto scene = Application::Get().sceneManager.GetActiveScene();
    // With no active scene an empty list is drawn, so each frame still clears to black.
    Draw(scene != nullptr ? scene->GetEntities() : std::vector<std::shared_ptr<Entity>>{}, frames);
}

void SceneFrame::Draw(const std::vector<std::shared_ptr<Entity>>& roots, int frames)
{
    Camera& camera = Application::Get().GetCamera();
    camera.SetMode(static_cast<int>(CameraMode::Orthographic));
    camera.zoom = unitsPerPixel;
    // The viewport must match the framebuffer, or PixelOf's centre would not be the camera's.
    camera.SetViewportSize(static_cast<float>(Width()), static_cast<float>(Height()));
    for (int frame = 0; frame < frames; ++frame) {
        begin();
        for (const auto& root : roots)
            root->Update();
        end();
    }
}

void SceneFrame::Issue(const Corvantis::Graphics::SceneDrawList& draws)
{
    begin();
    draws.Issue();
    end();
}

void SceneFrame::begin()
{
    framebuffer.Bind();
    glViewport(0, 0, Width(), Height());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneFrame::end()
{
    framebuffer.Unbind();
    framebuffer.Resolve();
}

std::vector<std::uint8_t> SceneFrame::Pixels() const
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(Width()) * Height() * 4);
    glBindTexture(GL_TEXTURE_2D, framebuffer.GetTexture());
    // Rows come back tightly packed, so a pixel's bytes start at (y * width + x) * 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::array<std::uint8_t, 4> SceneFrame::Pixel(int x, int y) const
{
    // Each call reads back the whole image.
    const std::vector<std::uint8_t> pixels = Pixels();
    const std::size_t at = (static_cast<std::size_t>(y) * Width() + x) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

glm::ivec2 SceneFrame::PixelOf(const glm::vec2& world) const
{
    // Floor, not truncation, keeps points just left of a pixel edge in the lower pixel: width 200,
    // 0.05 units per pixel, world x -0.01 gives -0.2 + 100 = 99.8, pixel 99.
    return glm::ivec2(static_cast<int>(std::floor(world.x / unitsPerPixel + Width() * 0.5f)),
                      static_cast<int>(std::floor(world.y / unitsPerPixel + Height() * 0.5f)));
}

std::array<std::uint8_t, 4> SceneFrame::At(const glm::vec2& world) const
{
    const glm::ivec2 pixel = PixelOf(world);
    return Pixel(pixel.x, pixel.y);
}
