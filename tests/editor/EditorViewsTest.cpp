#include "editor/EditorViews.h"
#include "app/Application.h"
#include "app/ResourceChanges.h"
#include "editor/Details.h"
#include "editor/EditView.h"
#include "editor/GameView.h"
#include "editor/SceneImage.h"
#include "render/FallbackTexture.h"
#include "render/ModelLoader.h"
#include "render/ShaderCache.h"
#include "render/components/Light2D.h"
#include "render/components/MaterialRenderer.h"
#include "render/components/Tilemap.h"
#include "render/material/Material.h"
#include "scene/Entity.h"
#include "scene/Scene.h"
#include "support/DrawnText.h"
#include "support/GlContext.h"
#include "support/ImGuiHeadless.h"
#include "support/SampleProject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

namespace {

struct ShownImage {
    ImRect rect;
    ImVec2 uvTopLeft;
};

// Where the window's draw list shows the texture, and the UV at its top-left corner.
std::optional<ShownImage> imageOf(const ImGuiWindow* window, unsigned int texture)
{
    if (window == nullptr)
        return std::nullopt;
    const ImDrawList& list = *window->DrawList;
    for (const ImDrawCmd& command : list.CmdBuffer) {
        if (command.TextureId != reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)))
            continue;
        ShownImage image{ImRect(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX), ImVec2()};
        for (unsigned int i = 0; i < command.ElemCount; ++i) {
            const ImDrawVert& vertex = list.VtxBuffer[list.IdxBuffer[command.IdxOffset + i] + command.VtxOffset];
            if (vertex.pos.x <= image.rect.Min.x && vertex.pos.y <= image.rect.Min.y)
                image.uvTopLeft = vertex.uv;
            image.rect.Add(vertex.pos);
        }
        return image;
    }
    return std::nullopt;
}

bool isClearColour(const std::uint8_t* pixel)
{
    const auto near = [](std::uint8_t channel, float value) { return std::abs(channel - value * 255.0f) <= 1.5f; };
    return near(pixel[0], SceneImage::ClearColour[0]) && near(pixel[1], SceneImage::ClearColour[1]) &&
        near(pixel[2], SceneImage::ClearColour[2]);
}

constexpr std::uint8_t Stain[4] = {255, 0, 255, 255};

// Paints the texture one colour straight through a framebuffer of the test's own,
// past the views and past the count of object changes, as if the image had never
// been drawn.
void stain(unsigned int texture)
{
    GLuint target = 0;
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glClearColor(Stain[0] / 255.0f, Stain[1] / 255.0f, Stain[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &target);
}

// The share of pixels that still show the stain.
double stained(const std::vector<std::uint8_t>& pixels)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
        count += std::equal(Stain, Stain + 3, &pixels[i]) ? 1 : 0;
    return pixels.empty() ? 0.0 : static_cast<double>(count) / static_cast<double>(pixels.size() / 4);
}

std::shared_ptr<Entity> rootNamed(const std::string& name)
{
    for (const auto& entity : Application::Get().sceneManager.GetActiveScene()->GetEntities())
        if (entity->name == name)
            return entity;
    return nullptr;
}

// The sample project open in a headless interface with real views on a GL context.
class EditorViewsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        ASSERT_TRUE(sample.Ok());
        app.gameView = std::make_unique<GameView>();
        app.editView = std::make_unique<EditView>();
        ASSERT_EQ(app.sceneFramebuffer, &app.editView->framebuffer);
    }
    void TearDown() override
    {
        app.editView.reset();
        app.gameView.reset();
        Corvantis::Graphics::ShaderCache::Clear();
        Corvantis::Graphics::FallbackTexture::Clear();
        app.SetProject(nullptr);
    }

    static void frame() { DrawEditorViews(); }
    // Frames until the scene shows everything it loads: the first draw starts the
    // import of the sample's model on the loader's worker, and the frame after it
    // arrives puts it into the image. Before that, an unchanged scene still has
    // that change to draw.
    void settle()
    {
        gui.Frame(frame);
        ASSERT_TRUE(Corvantis::Graphics::ModelLoader::Get().WaitIdle(std::chrono::seconds(60)));
        gui.Frames(3, frame);
    }
    MultiSampledFramebuffer& framebuffer() const { return app.editView->framebuffer; }
    std::vector<std::uint8_t> imagePixels() const
    {
        return GlContext::TexturePixels(framebuffer().GetTexture(), framebuffer().GetWidth(),
                                        framebuffer().GetHeight());
    }

    Application& app = Application::Get();
    GlContext gl;
    SampleProject sample;
    ImGuiHeadless gui{1280.0f, 720.0f};
};

} // namespace

TEST_F(EditorViewsTest, EditTabShowsTheSceneImageOverTheWholeTab)
{
    gui.Frames(3, frame);
    const ImGuiWindow* window = gui.FindWindow(EditorViewsTitle);
    ASSERT_NE(window, nullptr);
    const auto image = imageOf(window, framebuffer().GetTexture());
    ASSERT_TRUE(image);

    // One image pixel per screen pixel, from the cursor below the tabs to the
    // window's inner corner, upside down as GL stores it.
    EXPECT_EQ(framebuffer().GetWidth(), static_cast<int>(image->rect.GetWidth()));
    EXPECT_EQ(framebuffer().GetHeight(), static_cast<int>(image->rect.GetHeight()));
    EXPECT_EQ(framebuffer().imageOrigin, glm::vec2(image->rect.Min.x, image->rect.Min.y));
    EXPECT_NEAR(image->rect.Max.x, window->ContentRegionRect.Max.x, 1.0f);
    EXPECT_NEAR(image->rect.Max.y, window->ContentRegionRect.Max.y, 1.0f);
    EXPECT_GT(image->rect.Min.y, window->Pos.y + ImGui::GetFrameHeight());
    EXPECT_EQ(image->uvTopLeft.x, 0.0f);
    EXPECT_EQ(image->uvTopLeft.y, 1.0f);
    EXPECT_FLOAT_EQ(app.GetCamera().viewportWidth, static_cast<float>(framebuffer().GetWidth()));
    EXPECT_FLOAT_EQ(app.GetCamera().viewportHeight, static_cast<float>(framebuffer().GetHeight()));

    // The translucent bar over the image holds the gizmo space and both combos.
    for (const char* label : {"World", "Local", "Render Mode", "Camera"})
        EXPECT_TRUE(gui.FindItem(EditorViewsTitle, label)) << label;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EditorViewsTest, EditTabImageHoldsTheSampleEntitiesOnTheBackground)
{
    gui.Frames(3, frame);
    const std::vector<std::uint8_t> pixels = imagePixels();
    const int width = framebuffer().GetWidth();
    const int height = framebuffer().GetHeight();
    // The image pixel under a world point, rows counted from the bottom as GL has them.
    const auto pixelAt = [&](const glm::vec3& world) -> const std::uint8_t* {
        const glm::vec2 screen = worldToScreen(world) - framebuffer().imageOrigin;
        const int x = static_cast<int>(screen.x);
        const int y = height - 1 - static_cast<int>(screen.y);
        if (x < 0 || y < 0 || x >= width || y >= height)
            return nullptr;
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    };

    // Every entity with a material renderer whose centre is in view covers it.
    int shown = 0;
    std::function<void(const Entity&)> visit = [&](const Entity& entity) {
        const auto* transform = entity.GetComponent<Corvantis::ECS::Transform>();
        if (transform != nullptr && entity.GetComponent<Corvantis::ECS::MaterialRenderer>() != nullptr) {
            if (const std::uint8_t* pixel = pixelAt(glm::vec3(transform->model[3]))) {
                EXPECT_FALSE(isClearColour(pixel)) << entity.name;
                ++shown;
            }
        }
        for (const auto& child : entity.children)
            visit(*child);
    };
    for (const auto& root : app.sceneManager.GetActiveScene()->GetEntities())
        visit(*root);
    EXPECT_GE(shown, 3);
    // In the top-left corner, where no entity is, the background shows.
    const std::uint8_t* empty = pixelAt(glm::vec3(screenToWorld(framebuffer().imageOrigin + glm::vec2(3.0f)), 0.0f));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(isClearColour(empty));
}

TEST_F(EditorViewsTest, TheImageKeepsItsSizeWhileTheTabHasNoRoom)
{
    gui.Frames(2, frame);
    const int width = framebuffer().GetWidth();
    const int height = framebuffer().GetHeight();
    // A window whose padding eats all of its inside: no room, and no framebuffer of
    // no pixels.
    const auto squeezed = [this] {
        ImGui::SetNextWindowSize(ImVec2(12.0f, 12.0f), ImGuiCond_Always);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(20.0f, 20.0f));
        ImGui::Begin("Squeezed", nullptr, ImGuiWindowFlags_NoTitleBar);
        app.editView->Draw();
        app.gameView->Draw();
        ImGui::End();
        ImGui::PopStyleVar();
    };
    gui.Frames(2, squeezed);
    EXPECT_EQ(framebuffer().GetWidth(), width);
    EXPECT_EQ(framebuffer().GetHeight(), height);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EditorViewsTest, WithoutAnActiveSceneBothTabsShowTheEmptyView)
{
    app.sceneManager.RemoveScene(app.sceneManager.GetActiveScene());
    ASSERT_FALSE(app.sceneManager.GetActiveScene());
    DrawnText text(EditorViewsTitle);
    gui.Frames(3, frame);
    EXPECT_TRUE(text.Contains("Scene: \n") || text.Text().ends_with("Scene: ")) << text.Text();
    const auto pixels = imagePixels();
    ASSERT_FALSE(pixels.empty());
    for (std::size_t i = 0; i < pixels.size(); i += 4 * 97)
        ASSERT_TRUE(isClearColour(&pixels[i])) << "pixel " << i / 4;

    ASSERT_TRUE(gui.ClickItem(EditorViewsTitle, "Game", frame));
    gui.Frames(2, frame);
    EXPECT_TRUE(imageOf(gui.FindWindow(EditorViewsTitle), framebuffer().GetTexture()));
}

TEST_F(EditorViewsTest, StatusLineShowsTheCameraThePlayStateTheModeAndTheScene)
{
    const struct {
        PlayState state;
        int mode;
        const char* shown;
    } cases[] = {
        {Stopped, 0, "Play State: Stopped | Editor Mode: Edit | Scene: Main"},
        {Playing, 1, "Play State: Playing | Editor Mode: Game | Scene: Main"},
        {Paused, 1, "Play State: Stopped | Editor Mode: Game | Scene: Main"},
        {SingleStep, 1, "Play State: Stopped | Editor Mode: Game | Scene: Main"},
    };
    DrawnText text(EditorViewsTitle);
    app.GetCamera().pan = glm::vec2(1.25f, -3.5f);
    app.GetCamera().zoom = 0.5f;
    for (const auto& c : cases) {
        app.playState = c.state;
        app.editorMode = c.mode;
        gui.Frames(2, frame);
        EXPECT_TRUE(text.Contains("Cursor: (X: 1.2, Y: -3.5 ) (0.5) | ")) << "[" << text.Text() << "]";
        EXPECT_TRUE(text.Contains(c.shown)) << text.Text();
    }
    app.playState = Stopped;
    app.editorMode = 0;
}

TEST_F(EditorViewsTest, GameTabDrawsTheSceneWithoutTheEditBarAndFollowsTheWindowSize)
{
    gui.Frames(2, frame);
    ASSERT_TRUE(gui.ClickItem(EditorViewsTitle, "Game", frame));
    const glm::vec2 editOrigin = framebuffer().imageOrigin;
    EXPECT_FALSE(gui.FindItem(EditorViewsTitle, "Render Mode"));
    EXPECT_FALSE(gui.FindItem(EditorViewsTitle, "World"));
    ASSERT_TRUE(imageOf(gui.FindWindow(EditorViewsTitle), framebuffer().GetTexture()));

    // The window shrinks while the game shows: the shared image follows at once,
    // and the edit view's mapping stays where the Edit tab left it.
    const auto smaller = [] {
        ImGui::SetWindowSize(EditorViewsTitle, ImVec2(500.0f, 400.0f));
        DrawEditorViews();
    };
    gui.Frames(2, smaller);
    const auto image = imageOf(gui.FindWindow(EditorViewsTitle), framebuffer().GetTexture());
    ASSERT_TRUE(image);
    EXPECT_EQ(framebuffer().GetWidth(), static_cast<int>(image->rect.GetWidth()));
    EXPECT_EQ(framebuffer().GetHeight(), static_cast<int>(image->rect.GetHeight()));
    EXPECT_LT(framebuffer().GetWidth(), 500);
    EXPECT_EQ(framebuffer().imageOrigin, editOrigin);
}

TEST_F(EditorViewsTest, ScreenAndWorldConversionsFollowTheImageTheEditTabShowed)
{
    gui.Frames(3, frame);
    const glm::vec2 origin = framebuffer().imageOrigin;
    const glm::vec2 size(framebuffer().GetWidth(), framebuffer().GetHeight());
    // The image's centre shows the camera's pan.
    app.GetCamera().pan = glm::vec2(4.0f, -2.0f);
    const glm::vec2 centre = screenToWorld(origin + size * 0.5f);
    EXPECT_NEAR(centre.x, 4.0f, 1e-3f);
    EXPECT_NEAR(centre.y, -2.0f, 1e-3f);
    const glm::vec2 back = worldToScreen(glm::vec3(centre, 0.0f));
    EXPECT_NEAR(back.x, origin.x + size.x * 0.5f, 1e-2f);
    EXPECT_NEAR(back.y, origin.y + size.y * 0.5f, 1e-2f);
    app.GetCamera().pan = glm::vec2(0.0f);
}

// The sample's terrain is painted from the edit view only while it is the
// selected entity and the pointer is over the scene image.
TEST_F(EditorViewsTest, TheSelectedTilemapIsPaintedUnderThePointer)
{
    gui.Frames(3, frame);
    std::shared_ptr<Entity> terrain;
    for (const auto& entity : app.sceneManager.GetActiveScene()->GetEntities())
        if (entity->name == "Terrain")
            terrain = entity;
    ASSERT_NE(terrain, nullptr);
    auto* tilemap = terrain->GetComponent<Corvantis::ECS::Tilemap>();
    ASSERT_NE(tilemap, nullptr);
    tilemap->selectedTile = 4;
    // Cell (1, 1): the middle of the grass.
    const glm::vec2 pointer = worldToScreen(terrain->GetPosition() + glm::vec3(1.5f, 1.5f, 0.0f));
    const glm::vec2 imageEnd = framebuffer().imageOrigin +
        glm::vec2(static_cast<float>(framebuffer().GetWidth()), static_cast<float>(framebuffer().GetHeight()));
    ASSERT_TRUE(glm::all(glm::greaterThan(pointer, framebuffer().imageOrigin + glm::vec2(0.0f, 40.0f))) &&
                glm::all(glm::lessThan(pointer, imageEnd)))
        << "the cell shows on the image, below its top bar: " << pointer.x << ", " << pointer.y << " in "
        << framebuffer().imageOrigin.x << ", " << framebuffer().imageOrigin.y << " to " << imageEnd.x << ", "
        << imageEnd.y;
    const auto press = [this, &pointer] {
        gui.MoveMouse(pointer.x, pointer.y);
        gui.MouseButton(0, true);
        gui.Frames(2, frame);
        gui.MouseButton(0, false);
        gui.Frame(frame);
    };
    const std::vector<std::int32_t> before = tilemap->grid.tileIndices;
    press();
    EXPECT_EQ(tilemap->grid.tileIndices, before) << "not selected: nothing painted";

    app.editView->target = terrain;
    press();
    std::vector<std::int32_t> painted = before;
    painted[1 + 1 * 3] = 4;
    EXPECT_EQ(tilemap->grid.tileIndices, painted);
}

TEST_F(EditorViewsTest, AnUnchangedSceneIsNotDrawnAgainInEitherTab)
{
    ASSERT_NO_FATAL_FAILURE(settle());
    stain(framebuffer().GetTexture());
    gui.Frames(3, frame);
    EXPECT_EQ(stained(imagePixels()), 1.0) << "the edit tab drew the same scene again";
    ASSERT_TRUE(gui.ClickItem(EditorViewsTitle, "Game", frame));
    gui.Frames(2, frame);
    EXPECT_EQ(stained(imagePixels()), 1.0) << "the game tab drew the same scene again";

    // Any change of a GL object's contents may show in the image: it is drawn anew.
    Corvantis::Graphics::ResourceChanges::Note();
    gui.Frame(frame);
    EXPECT_EQ(stained(imagePixels()), 0.0);
}

// Each change to what the scene shows, made the way the editor makes it, is in
// the very image a pass drawn from scratch makes, while an idle frame before it
// drew nothing.
TEST_F(EditorViewsTest, EveryChangeToTheSceneIsDrawnAsAFreshPassDrawsIt)
{
    Corvantis::GUI::Details details;
    const auto withInspector = [&details] {
        DrawEditorViews();
        details.Draw();
    };
    const std::shared_ptr<Entity> player = rootNamed("Player");
    const std::shared_ptr<Entity> terrain = rootNamed("Terrain");
    const std::shared_ptr<Entity> walker = rootNamed("Walker");
    const std::shared_ptr<Entity> sun = rootNamed("Sun");
    ASSERT_TRUE(player && terrain && walker && sun);
    const auto renderMode = [this](RenderMode mode) {
        for (const auto& entity : app.sceneManager.GetActiveScene()->GetEntities()) {
            entity->mesh.mode = static_cast<int>(mode);
            entity->mesh.ApplyRenderMode();
        }
    };
    const Camera camera = app.GetCamera();
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"an entity moved in the inspector",
         [&] {
             details.SetTarget(player);
             gui.Frames(2, withInspector);
             const std::string field = "##PosX" + std::to_string(player->siblingIndex);
             const std::string moved = std::to_string(player->GetPosition().x + 1.5f);
             ASSERT_TRUE(gui.TypeIntoItem(Corvantis::GUI::Details::Title, field, moved.c_str(), withInspector));
         }},
        {"a tile painted",
         [&] {
             // Cell (1, 1) gets a tile other than the one it holds.
             auto* tilemap = terrain->GetComponent<Corvantis::ECS::Tilemap>();
             const auto tiles = static_cast<std::int32_t>(tilemap->tileSet->GetAtlasTiles().size());
             tilemap->selectedTile = (tilemap->grid.At(1, 1) + 1) % tiles;
             app.editView->target = terrain;
             const glm::vec2 cell = worldToScreen(terrain->GetPosition() + glm::vec3(1.5f, 1.5f, 0.0f));
             gui.MoveMouse(cell.x, cell.y);
             gui.MouseButton(0, true);
             gui.Frame(frame);
             gui.MouseButton(0, false);
             app.editView->target.reset();
         }},
        {"the camera zoomed", [&] { app.GetCamera().Zoom(1.0f); }},
        {"the window resized",
         [&] {
             gui.Frame([] {
                 ImGui::SetWindowSize(EditorViewsTitle, ImVec2(700.0f, 520.0f));
                 DrawEditorViews();
             });
         }},
        {"the scene played for a few steps",
         [&] {
             app.playState = Playing;
             for (int step = 0; step < 12; ++step) {
                 app.physics.Step();
                 gui.Frame(frame);
             }
             app.playState = Stopped;
         }},
        // As the bar's combo switches it: the roots only.
        {"the render mode switched to lit", [&] { renderMode(RenderMode::Lit); }},
        {"a light turned red",
         [&] { sun->GetComponent<Corvantis::ECS::Light2D>()->color = glm::vec3(1.0f, 0.0f, 0.0f); }},
        {"a material's albedo replaced", [&] { walker->mesh.material->SetTexture(0, "assets/sprites/crate.png"); }},
        {"the render mode switched to wireframe", [&] { renderMode(RenderMode::Wireframe); }},
        // Unlit and wireframe light alike: only the polygon mode tells them apart.
        {"the render mode switched back to unlit", [&] { renderMode(RenderMode::Unlit); }},
        {"an entity taken out of the scene", [&] { app.sceneManager.GetActiveScene()->RemoveEntity(player); }},
    };
    ASSERT_NO_FATAL_FAILURE(settle());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gui.Frames(3, frame);
        const std::vector<std::uint8_t> before = imagePixels();
        stain(framebuffer().GetTexture());
        gui.Frame(frame);
        ASSERT_EQ(stained(imagePixels()), 1.0) << "an idle frame drew the scene again";

        c.change();
        // Lights reach the meshes one pass after they change.
        gui.Frames(2, frame);
        const std::vector<std::uint8_t> changed = imagePixels();
        EXPECT_EQ(stained(changed), 0.0);
        EXPECT_TRUE(changed != before) << "the change does not show";

        Corvantis::Graphics::ResourceChanges::Note();
        gui.Frame(frame);
        EXPECT_TRUE(imagePixels() == changed) << "the image differs from a pass drawn from scratch";
    }
    app.GetCamera() = camera;
}
