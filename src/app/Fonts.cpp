#include "app/Fonts.h"

#include "app/platform/ReservedThread.h"

#include <GLFW/glfw3.h>
#include <glad/gl.h>
#include <imgui.h>
#include <imgui_freetype.h>
#include <spdlog/spdlog.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// Beyond this the heading fonts alone outgrow the texture sizes drivers offer.
constexpr float MaxScale = 4.0f;

// Latin with its first extension and general punctuation: what translations into
// Latin-script languages and typographic quotes and dashes need.
const ImWchar InterfaceRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F, 0x20AC, 0x20AC, 0};
// The whole icon font, not only the icons the editor names: plugins label their
// widgets with any of them.
const ImWchar IconRanges[] = {0xEA60, 0xF102, 0};
const ImWchar ReplacementRange[] = {0xFFFD, 0xFFFD, 0};

bool isFontData(const std::vector<char>& bytes)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    const bool ok = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                       static_cast<FT_Long>(bytes.size()), 0, &face) == 0;
    if (ok)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

// The file's bytes when it holds a font FreeType can open; otherwise logs why not.
std::optional<std::vector<char>> readFontFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        spdlog::error("Font file {} could not be opened", path);
        return std::nullopt;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty() || !isFontData(bytes)) {
        spdlog::error("Font file {} is not a readable font", path);
        return std::nullopt;
    }
    return bytes;
}

// The atlas frees the data of each font it owns, so every font gets its own copy.
ImFont* addFont(ImFontAtlas& atlas, const std::vector<char>& bytes, ImFontConfig config, const ImWchar* ranges)
{
    void* data = IM_ALLOC(bytes.size());
    std::memcpy(data, bytes.data(), bytes.size());
    config.FontDataOwnedByAtlas = true;
    return atlas.AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), config.SizePixels, &config, ranges);
}

ImFont* addTextFont(ImFontAtlas& atlas, const std::optional<std::vector<char>>& bytes, float sizePixels)
{
    ImFontConfig config;
    config.SizePixels = sizePixels;
    if (bytes)
        return addFont(atlas, *bytes, config, InterfaceRanges);
    return atlas.AddFontDefault(&config);
}

void mergeIcons(ImFontAtlas& atlas, const std::vector<char>& bytes, float scale)
{
    ImFontConfig config;
    config.SizePixels = Fonts::BaseSize * scale;
    config.MergeMode = true;
    config.PixelSnapH = true;
    config.GlyphOffset = ImVec2(0.0f, 3.0f * scale);
    config.GlyphMinAdvanceX = Fonts::BaseSize * scale;
    addFont(atlas, bytes, config, IconRanges);
}

// Only into the interface font: the log window, the welcome screen and the
// browser show names and lines whose bytes may not be UTF-8.
void mergeReplacementGlyph(ImFontAtlas& atlas, float scale)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(Fonts::ReplacementGlyphFontFile, error))
        return;
    const auto bytes = readFontFile(Fonts::ReplacementGlyphFontFile);
    if (!bytes)
        return;
    ImFontConfig config;
    config.SizePixels = Fonts::BaseSize * scale;
    config.MergeMode = true;
    addFont(atlas, *bytes, config, ReplacementRange);
}

bool usableScale(float value) { return std::isfinite(value) && value > 0.0f; }

} // namespace

struct Fonts::BakedAtlas {
    ImFontAtlas atlas;
    float scale = 1.0f;
    FontSet fonts;
};

Fonts& Fonts::Get()
{
    static Fonts instance;
    return instance;
}

Fonts::Fonts() = default;

Fonts::~Fonts()
{
    finishBaking();
    // The last context has ended its frame, which unlocks the atlas; one that was
    // destroyed in the middle of a frame leaves it locked.
    if (shared)
        shared->atlas.Locked = false;
}

Fonts::FontSet Fonts::addFonts(ImFontAtlas& atlas, float atScale) const
{
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    const auto text = readFontFile(InterfaceFontFile);
    FontSet set;
    set.text = addTextFont(atlas, text, BaseSize * atScale);
    if (const auto icons = readFontFile(IconFontFile))
        mergeIcons(atlas, *icons, atScale);
    if (text)
        mergeReplacementGlyph(atlas, atScale);
    set.heading1 = addTextFont(atlas, text, heading1Size * atScale);
    set.heading2 = addTextFont(atlas, text, heading2Size * atScale);
    set.heading3 = addTextFont(atlas, text, heading3Size * atScale);
    return set;
}

void Fonts::Load(bool useSystemScaleFactor, float scaleFactor)
{
    scale = ResolveScale(useSystemScaleFactor, scaleFactor);
    ImGuiIO& io = ImGui::GetIO();
    const bool baked = shared && io.Fonts == &shared->atlas && shared->scale == scale;
    const FontSet set = baked ? shared->fonts : addFonts(*io.Fonts, scale);
    font = set.text;
    heading1 = set.heading1;
    heading2 = set.heading2;
    heading3 = set.heading3;
    io.FontDefault = font;
}

void Fonts::Prepare(bool useSystemScaleFactor, float scaleFactor, Corvantis::Platform::ReservedThread* thread)
{
    const float wanted = ResolveScale(useSystemScaleFactor, scaleFactor);
    if (shared && shared->scale == wanted)
        return;
    finishBaking();
    auto next = std::make_unique<BakedAtlas>();
    next->scale = wanted;
    next->fonts = addFonts(next->atlas, wanted);
    if (shared)
        shared->atlas.Locked = false;
    shared = std::move(next);
    // Only the rasterising goes to the worker: the files are read and checked here,
    // so their errors reach the log in start-up order.
    auto bake = [atlas = &shared->atlas] {
        if (!atlas->Build()) {
            spdlog::error("The interface fonts could not be baked");
            return;
        }
        // The texture's pixels too, which the atlas keeps for the renderer to upload.
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
    };
    baking = thread != nullptr ? thread->Run(bake) : std::async(std::launch::async, bake);
}

ImFontAtlas* Fonts::SharedAtlas(bool useSystemScaleFactor, float scaleFactor)
{
    Prepare(useSystemScaleFactor, scaleFactor);
    finishBaking();
    return &shared->atlas;
}

void Fonts::finishBaking()
{
    if (baking.valid())
        baking.get();
}

float Fonts::ResolveScale(bool useSystemScaleFactor, float scaleFactor)
{
    const float chosen = useSystemScaleFactor ? GetSystemScale() : scaleFactor;
    return usableScale(chosen) ? std::min(chosen, MaxScale) : 1.0f;
}

float Fonts::GetSystemScale()
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr)
        return 1.0f;
    float x = 0.0f, y = 0.0f;
    glfwGetMonitorContentScale(monitor, &x, &y);
    return usableScale(x) ? x : 1.0f;
}

unsigned int Fonts::UploadAtlasTexture(ImGuiIO& io, float scale)
{
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)));
    io.DisplayFramebufferScale = ImVec2(scale, scale);
    return texture;
}

ImFont* Fonts::HeadingFont(int level) const
{
    switch (level) {
    case 1: return heading1;
    case 2: return heading2;
    case 3: return heading3;
    default: return nullptr;
    }
}
