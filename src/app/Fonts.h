#pragma once

#include <future>
#include <memory>
#include <string>

struct ImFont;
struct ImFontAtlas;
struct ImGuiIO;

namespace Corvantis::Platform {
class ReservedThread;
}

// The interface font (Cabin with the codicon icons and U+FFFD merged in) and the heading fonts
// of the current GUI context. Fonts are baked at their final pixel size, so text
// needs no scaling on top; Load runs for every new GUI context.
class Fonts {
public:
    static constexpr float BaseSize = 16.0f;
    static constexpr const char* InterfaceFontFile = "res/fonts/Cabin/static/Cabin-Regular.ttf";
    static constexpr const char* IconFontFile = "res/fonts/codicon.ttf";
    // Where the interface font gets U+FFFD, which stands for bytes of a text that
    // are not UTF-8 (file names, log lines) and which Cabin does not draw. Without
    // it the GUI library's fallback "?" shows instead.
    static constexpr const char* ReplacementGlyphFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    static Fonts& Get();

    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Adds the interface font (16 px x scale) with the icons merged, and the heading
    // fonts (34, 28 and 22 px x scale) to the current context's font atlas, and
    // makes the interface font the default. A font file that is missing or not a
    // font gives the GUI library's default font instead, with an error in the log.
    // The scale comes from the primary monitor when useSystemScaleFactor is set,
    // else from scaleFactor.
    // When the current context was made over SharedAtlas for the same settings,
    // its fonts are taken from there and nothing is added.
    void Load(bool useSystemScaleFactor, float scaleFactor);

    // Starts baking the interface and heading fonts for these settings into an atlas
    // of their own on a worker thread, with the RGBA pixels the renderer uploads, so
    // that the baking overlaps with other start-up work (reading the project, making
    // the main window): on the given thread, else on a new one. Needs the windowing
    // library when useSystemScaleFactor is set. Call it while no GUI context uses
    // that atlas and none is in use on another thread.
    void Prepare(bool useSystemScaleFactor, float scaleFactor, Corvantis::Platform::ReservedThread* thread = nullptr);
    // The atlas baked for these settings, to make a GUI context over
    // (ImGui::CreateContext takes it) so that Load finds the fonts there: the
    // prepared one once its baking is done, or one baked now. It is kept for the
    // contexts that follow, so a restarted interface bakes nothing again unless the
    // scale changed. Same conditions as Prepare.
    ImFontAtlas* SharedAtlas(bool useSystemScaleFactor, float scaleFactor);

    // The scale Load uses for those settings: unusable values (0, negative, not a
    // number) give 1, and very large ones are capped so the atlas fits a texture.
    static float ResolveScale(bool useSystemScaleFactor, float scaleFactor);
    // The primary monitor's content scale; 1 when there is none or it cannot be read.
    static float GetSystemScale();

    // Uploads the atlas as an RGBA texture of its own, makes it the atlas's texture
    // and sets the framebuffer scale. Needs a current GL context. Returns the texture.
    static unsigned int UploadAtlasTexture(ImGuiIO& io, float scale);

    // The font of a heading level 1 to 3 (null before Load or for other levels).
    ImFont* HeadingFont(int level) const;

    ImFont* font = nullptr;
    float heading1Size = 34.0f;
    float heading2Size = 28.0f;
    float heading3Size = 22.0f;
    ImFont* heading1 = nullptr;
    ImFont* heading2 = nullptr;
    ImFont* heading3 = nullptr;
    float scale = 1.0f;

    ~Fonts();

private:
    // The fonts of one atlas.
    struct FontSet {
        ImFont* text = nullptr;
        ImFont* heading1 = nullptr;
        ImFont* heading2 = nullptr;
        ImFont* heading3 = nullptr;
    };
    struct BakedAtlas;

    Fonts();
    FontSet addFonts(ImFontAtlas& atlas, float atScale) const;
    // Waits for the worker's baking, if any.
    void finishBaking();

    std::unique_ptr<BakedAtlas> shared;
    std::future<void> baking;
};
