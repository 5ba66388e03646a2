#pragma once

#include <imgui.h>

class MultiSampledFramebuffer;
namespace Corvantis::Graphics {
class SceneDrawList;
}

// What both scene views share: the active scene rendered through the editor camera
// into the one scene framebuffer, which follows the size of the space left in the
// current window, and shown there as an image. Main thread, inside a GUI window,
// with the main window's GL context current.
class SceneImage {
public:
    // Where the image went on screen: its top-left corner and size. The image takes
    // no layout space, so the cursor stays at the corner.
    struct Placement {
        ImVec2 origin;
        ImVec2 size;
    };

    // Resizes the framebuffer (and the camera's viewport) when the window's free
    // space changed to a non-empty size, runs every root entity of the active scene
    // (components, transforms, meshes) and adds the image to the window's draw list.
    // The entities' draws are recorded first; only when they differ from those that
    // made the image (or the image was resized or rebuilt, or any GL object's
    // contents changed since) is the framebuffer bound, cleared, drawn and resolved
    // again, so an unchanged scene costs no pixels. Without a framebuffer or an
    // active scene it shows what there is: nothing, or the cleared background.
    static Placement Draw();
    // The scene pass of Draw, without the image: every root entity of the active
    // scene runs its per-frame work (components, transforms, meshes), its draws
    // going to whatever recording is open. Nothing without an active scene.
    static void DrawActiveScene();

    // The colour behind the scene.
    static constexpr float ClearColour[4] = {0.18f, 0.21f, 0.23f, 1.0f};

private:
    // Resizes the framebuffer to the window's free space; false when that space is
    // empty or unchanged.
    static bool fitToRegion(int width, int height);
    // Clears the framebuffer, carries the draws out into it and resolves the image.
    static void render(MultiSampledFramebuffer& framebuffer, const Corvantis::Graphics::SceneDrawList& draws);
};
