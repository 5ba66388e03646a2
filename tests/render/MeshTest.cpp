#include "render/Mesh.h"
#include "app/Application.h"
#include "app/Utils.h"
#include "editor/PlayControls.h"
#include "render/FallbackTexture.h"
#include "render/ModelLoader.h"
#include "render/SceneDrawList.h"
#include "render/ShaderCache.h"
#include "render/components/Light2D.h"
#include "render/components/LightIcon.h"
#include "render/material/Material.h"
#include "scene/Entity.h"
#include "scene/Scene.h"
#include "scene/ecs/ComponentRegistry.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/PngBuilder.h"
#include "support/SampleProject.h"
#include "support/SceneFrame.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

using Corvantis::ECS::Light2D;

namespace {
GLuint compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Draws the geometry twice as large, coloured by its texture coordinates, so a
// wrong attribute layout shows in the pixels.
GLuint uvColourProgram()
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, R"(#version 430 core
        layout(location = 0) in vec3 position;
        layout(location = 2) in vec2 uv;
        out vec2 coordinate;
        void main() { coordinate = uv; gl_Position = vec4(position * 2.0, 1.0); })"));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, R"(#version 430 core
        in vec2 coordinate;
        out vec4 colour;
        void main() { colour = vec4(coordinate, 0.0, 1.0); })"));
    glLinkProgram(program);
    return program;
}
} // namespace

TEST(Mesh, StartsAsTheUnlitUnitQuadWithoutGlObjects)
{
    const Mesh mesh(42);
    EXPECT_EQ(mesh.vertices.size(), 32u);
    EXPECT_EQ(mesh.indices, (std::vector<unsigned int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(mesh.vao, 0u);
    EXPECT_EQ(mesh.mode, static_cast<int>(RenderMode::Unlit));
    EXPECT_EQ(mesh.fallbackTexture, 42u);
    EXPECT_EQ(mesh.material, nullptr);
}

TEST(Mesh, SetupUploadsTheQuadWithItsVertexLayout)
{
    GlContext gl(32, 32);
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    Mesh mesh;
    mesh.SetupMesh();
    ASSERT_NE(mesh.vao, 0u);

    const GLuint program = uvColourProgram();
    glUseProgram(program);
    glViewport(0, 0, 32, 32);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The quad fills the viewport: u grows to the right and v upwards.
    const auto bottomLeft = GlContext::ReadPixel(0, 0);
    const auto topRight = GlContext::ReadPixel(31, 31);
    const auto bottomRight = GlContext::ReadPixel(31, 0);
    EXPECT_LT(bottomLeft[0], 10);
    EXPECT_LT(bottomLeft[1], 10);
    EXPECT_GT(topRight[0], 245);
    EXPECT_GT(topRight[1], 245);
    EXPECT_GT(bottomRight[0], 245);
    EXPECT_LT(bottomRight[1], 10);
    EXPECT_EQ(bottomRight[2], 0); // drawn over the blue clear colour everywhere

    GLint bytes = 0;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    EXPECT_EQ(bytes, 24);
    glDeleteProgram(program);
}

namespace {
// GL names by kind (names of different kinds may be equal), to check that they are gone.
struct GlNames {
    std::vector<GLuint> arrays, buffers, textures;

    void AddMesh(const Mesh& mesh)
    {
        arrays.push_back(mesh.vao);
        buffers.insert(buffers.end(), {mesh.vbo, mesh.ebo});
    }
    // The meshes of an entity's subtree.
    void AddEntity(const Entity& entity)
    {
        AddMesh(entity.mesh);
        for (const auto& child : entity.children)
            AddEntity(*child);
    }
    bool AnyAlive() const
    {
        return std::any_of(arrays.begin(), arrays.end(), [](GLuint name) { return glIsVertexArray(name); }) ||
            std::any_of(buffers.begin(), buffers.end(), [](GLuint name) { return glIsBuffer(name); }) ||
            std::any_of(textures.begin(), textures.end(), [](GLuint name) { return glIsTexture(name); });
    }
};

// What the first draw of each entity does: make its mesh's GL objects.
void setUpMeshes(Entity& entity)
{
    entity.mesh.SetupMesh();
    for (const auto& child : entity.children)
        setUpMeshes(*child);
}
} // namespace

TEST(Mesh, SettingUpAgainReleasesTheFormerBuffers)
{
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    Mesh mesh;
    mesh.SetupMesh();
    GlNames first;
    first.AddMesh(mesh);
    mesh.SetData(std::vector<float>(24, 0.0f), {0, 1, 2});
    mesh.SetupMesh();
    EXPECT_FALSE(first.AnyAlive());
    EXPECT_TRUE(glIsVertexArray(mesh.vao));

    Mesh moved = std::move(mesh);
    EXPECT_EQ(mesh.vao, 0u); // the moved-from mesh owns nothing
    EXPECT_TRUE(glIsVertexArray(moved.vao));
}

TEST(Mesh, ThousandsOfMeshesAndAPlayedSceneShareOneProgramAndLeaveNothingBehind)
{
    using Corvantis::Graphics::FallbackTexture;
    using Corvantis::Graphics::ShaderCache;
    GlContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    const std::size_t programsBefore = ShaderCache::ProgramsBuilt();
    const std::size_t loadsBefore = FallbackTexture::TimesLoaded();

    GlNames released;
    std::shared_ptr<Shader> program;
    {
        std::vector<Mesh> meshes(1000);
        for (Mesh& mesh : meshes) {
            mesh.SetupMesh();
            released.AddMesh(mesh);
        }
        program = meshes.front().shader;
        for (const Mesh& mesh : meshes) {
            EXPECT_EQ(mesh.shader, program);
            EXPECT_EQ(mesh.fallbackTexture, FallbackTexture::Get());
        }
    }
    EXPECT_FALSE(released.AnyAlive()) << "every mesh released its vertex array and buffers";

    const SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    GlNames played;
    {
        const std::shared_ptr<Scene> scene = sample.MainScene();
        ASSERT_FALSE(scene->GetEntities().empty());
        for (const auto& root : scene->GetEntities()) {
            setUpMeshes(*root);
            played.AddEntity(*root);
        }
        // A material with its own texture on the first entity.
        auto material = std::make_shared<Corvantis::Material::Material>(sample / "assets/m.crvmat", "", "");
        material->SetTexture(0, "");
        played.textures.push_back(static_cast<GLuint>(material->albedo.id));
        scene->GetEntities().front()->mesh.material = std::move(material);
    }
    Corvantis::GUI::PlayControls::Play();
    ASSERT_EQ(Application::Get().playState, Playing);
    Corvantis::GUI::PlayControls::Stop();
    const auto restored = Application::Get().sceneManager.GetActiveScene();
    ASSERT_TRUE(restored);
    EXPECT_FALSE(sample.MainScene()) << "the played scene is gone";
    EXPECT_FALSE(played.AnyAlive()) << "with its meshes' vertex arrays, buffers and material textures";

    for (const auto& root : restored->GetEntities())
        setUpMeshes(*root);
    EXPECT_EQ(ShaderCache::ProgramsBuilt() - programsBefore, 1u) << "default_lit was compiled once for all of it";
    EXPECT_EQ(FallbackTexture::TimesLoaded() - loadsBefore, 1u);
    EXPECT_TRUE(glIsProgram(program->GetProgram())) << "the shared program stays for the process";
    EXPECT_EQ(restored->GetEntities().front()->mesh.shader, program);
    Application::Get().sceneManager.RemoveScene(restored);
    ShaderCache::Clear();
    FallbackTexture::Clear();
}

namespace {
using Corvantis::Material::Material;
using Pixel = std::array<std::uint8_t, 4>;

bool near(const Pixel& pixel, const Pixel& expected, int tolerance = 3)
{
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::abs(int(pixel[i]) - int(expected[i])) > tolerance)
            return false;
    }
    return true;
}

std::string describe(const Pixel& pixel)
{
    return "(" + std::to_string(pixel[0]) + ", " + std::to_string(pixel[1]) + ", " + std::to_string(pixel[2]) + ")";
}

// A scene of its own, made active, drawn into a 64 x 64 image of the world from
// (-4, -4) to (4, 4): eight pixels per world unit.
class MeshDrawing : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        frame.emplace(64, 64, 0.125f);
        scene = std::make_shared<Scene>("Drawn", Utils::GenerateUUID());
        ASSERT_TRUE(manager().AddScene(scene));
        manager().SetActiveScene(scene->GetUUID());
    }
    void TearDown() override
    {
        manager().RemoveScene(scene);
        scene.reset();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        Corvantis::Graphics::LightIcon::Clear();
        Corvantis::Graphics::ShaderCache::Clear();
        Corvantis::Graphics::FallbackTexture::Clear();
    }
    static SceneManager& manager() { return Application::Get().sceneManager; }

    // A root entity with a transform (and a material renderer when asked), placed
    // and scaled, drawn in `mode`.
    std::shared_ptr<Entity> AddQuad(glm::vec2 position, glm::vec2 scale, bool renderer = true,
                                    RenderMode mode = RenderMode::Unlit)
    {
        auto entity = std::make_shared<Entity>("Quad", false);
        auto& registry = Corvantis::ECS::ComponentRegistry::Get();
        entity->AddComponent(registry.Create("Transform", Utils::GenerateUUID()));
        if (renderer)
            entity->AddComponent(registry.Create("Material Renderer", Utils::GenerateUUID()));
        entity->SetPosition({position, 0.0f});
        entity->SetScale({scale, 1.0f});
        entity->mesh.mode = static_cast<int>(mode);
        scene->AddEntity(entity);
        return entity;
    }
    // A root light, on the list from the next activation on.
    std::shared_ptr<Light2D> AddLight(glm::vec2 position, float radius, float attenuation)
    {
        auto entity = std::make_shared<Entity>("Lamp", false);
        auto& registry = Corvantis::ECS::ComponentRegistry::Get();
        entity->AddComponent(registry.Create("Transform", Utils::GenerateUUID()));
        auto light = std::shared_ptr<Light2D>(static_cast<Light2D*>(registry.Create("Light2D", "id").release()));
        light->radius = radius;
        light->attenuation = attenuation;
        entity->AddComponent(light);
        entity->SetPosition({position, 0.0f});
        scene->AddEntity(entity);
        return light;
    }
    // A material whose albedo is an image of one colour (2 x 2 pixels), loaded at its first draw.
    std::shared_ptr<Material> Solid(const std::string& name, Pixel colour, float uvScale = 1.0f)
    {
        const auto image = temp / (name + ".png");
        std::vector<unsigned char> pixels;
        for (int i = 0; i < 4; ++i)
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        EXPECT_TRUE(TempDir::WritePng(image, 2, 2, 4, pixels));
        auto material = std::make_shared<Material>(temp / (name + ".crvmat"), "", "");
        material->albedo.filePath = image.string();
        material->albedo.settings.uvScaleX = material->albedo.settings.uvScaleY = uvScale;
        material->QueueTexture(0);
        return material;
    }
    // How many pixels are red at all (edge pixels are partly covered).
    int CountRed() const
    {
        const auto pixels = frame->Pixels();
        int count = 0;
        for (std::size_t at = 0; at < pixels.size(); at += 4)
            count += pixels[at] > 60 && pixels[at + 1] < 10 && pixels[at + 2] < 10 ? 1 : 0;
        return count;
    }

    GlContext gl{64, 64};
    std::optional<SceneFrame> frame;
    TempDir temp;
    std::shared_ptr<Scene> scene;
};

const Pixel Black{0, 0, 0, 255};
const Pixel Red{255, 0, 0, 255};
} // namespace

// What a quad shows: nothing without a material renderer (whatever its
// material), the purple checkers of the fallback texture without a material,
// and its albedo with one; nothing at all while no scene is active.
TEST_F(MeshDrawing, AQuadShowsItsAlbedoTheFallbackOrNothing)
{
    const auto bare = AddQuad({-2, 0}, {3, 3}, false);
    bare->mesh.material = Solid("red", Red);
    AddQuad({2, 0}, {3, 3});
    frame->Draw();
    EXPECT_EQ(frame->At({-2, 0}), Black) << "no material renderer, nothing drawn";
    EXPECT_EQ(bare->mesh.vao, 0u) << "not even its GL objects are made";
    std::set<std::array<std::uint8_t, 4>> checkers;
    for (float x = 0.75f; x < 3.25f; x += 0.125f) {
        const Pixel pixel = frame->At({x, 0.3f});
        EXPECT_GT(pixel[0], pixel[1] + 40) << describe(pixel);
        EXPECT_GT(pixel[2], pixel[1] + 40) << describe(pixel);
        checkers.insert(pixel);
    }
    EXPECT_GE(checkers.size(), 2u) << "two shades of purple";

    const auto red = AddQuad({-2, 0}, {3, 3});
    red->mesh.material = Solid("red", Red);
    frame->Draw();
    EXPECT_EQ(frame->At({-2, 0}), Red);
    EXPECT_NE(red->mesh.material->albedo.id, 0) << "the queued albedo was loaded at the first draw";

    manager().RemoveScene(scene);
    ASSERT_EQ(manager().GetActiveScene(), nullptr);
    frame->Draw(scene->GetEntities());
    EXPECT_EQ(frame->At({-2, 0}), Black) << "no active scene, nothing drawn";
}

// An albedo image too large to draw (a valid 16384 x 16384 picture, of which only
// the header is read) leaves its slot empty: the quad shows the fallback checkers.
TEST_F(MeshDrawing, AnAlbedoTooLargeToDrawShowsTheFallback)
{
    const auto image = temp / "huge.png";
    PngBuilder().Header(16384, 16384).Chunk("IDAT", "").End().Write(image);
    auto material = std::make_shared<Material>(temp / "huge.crvmat", "", "");
    material->albedo.filePath = image.string();
    material->QueueTexture(0);
    const auto quad = AddQuad({0, 0}, {6, 6});
    quad->mesh.material = material;
    LogCapture log;
    frame->Draw();
    EXPECT_EQ(material->albedo.id, 0);
    EXPECT_TRUE(log.Contains("Failed to load texture from file: " + image.string() + ": it is 16384 x 16384 pixels",
                             LogCapture::Error));
    const Pixel pixel = frame->At({0.3f, 0.3f});
    EXPECT_GT(pixel[0], pixel[1] + 40) << describe(pixel);
    EXPECT_GT(pixel[2], pixel[1] + 40) << describe(pixel);
}

TEST_F(MeshDrawing, WireframeDrawsTheTrianglesEdgesOnly)
{
    const auto quad = AddQuad({0, 0}, {6, 6});
    quad->mesh.material = Solid("red", Red);
    frame->Draw();
    const int filled = CountRed();
    EXPECT_GT(filled, 40 * 40);

    quad->mesh.mode = static_cast<int>(RenderMode::Wireframe);
    frame->Draw();
    const int lines = CountRed();
    EXPECT_GT(lines, 4 * 40) << "the four sides and the diagonal";
    EXPECT_LT(lines, filled / 3);
    EXPECT_EQ(frame->At({1, -1.5f}), Black) << "inside a triangle";
    EXPECT_EQ(frame->At({-1, 1.5f}), Black) << "inside the other";
    EXPECT_EQ(frame->At({0, 0}), Red) << "on the shared diagonal";

    // A mode applied once is not applied again: the GL state is left alone.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    quad->mesh.ApplyRenderMode();
    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);

    quad->mesh.mode = static_cast<int>(RenderMode::Unlit);
    frame->Draw();
    EXPECT_EQ(CountRed(), filled);
}

// The lights a mesh is drawn with are those handed to it after its previous
// draw: a mesh's first draw is unlit, the next one lit near the light (which is
// sent half a unit above its entity) and not far from it.
TEST_F(MeshDrawing, ALightBrightensThePixelsNearItAndNotThoseFarAway)
{
    const Pixel grey{100, 100, 100, 255};
    // The lamp first: its update places the light before the quad is handed it.
    AddLight({2, 3}, 1.0f, 0.5f);
    const auto quad = AddQuad({0, 0}, {8, 8}, true, RenderMode::Lit);
    quad->mesh.material = Solid("grey", grey);
    manager().SetActiveScene(scene->GetUUID());
    ASSERT_EQ(scene->GetLights().size(), 1u);

    const Pixel ambient{15, 15, 15, 255};
    const Pixel full{115, 115, 115, 255};
    const glm::vec2 nearLight{2.0f, 3.75f};
    frame->Draw();
    EXPECT_TRUE(near(frame->At(nearLight), ambient)) << describe(frame->At(nearLight));
    ASSERT_EQ(quad->mesh.GetLights().size(), 1u);
    EXPECT_EQ(quad->mesh.GetLights()[0].position, glm::vec3(2.0f, 3.5f, 0.0f));

    frame->Draw();
    EXPECT_TRUE(near(frame->At(nearLight), full)) << describe(frame->At(nearLight));
    EXPECT_TRUE(near(frame->At({2.6f, 3.0f}), full)) << "within the radius, beside the bulb";
    const Pixel fading = frame->At({2.0f, 2.25f});
    EXPECT_GT(fading[0], ambient[0] + 10) << "fading out over the attenuation";
    EXPECT_LT(fading[0], full[0] - 10);
    for (const glm::vec2 far : {glm::vec2(-3, -3), glm::vec2(2, 1.5f), glm::vec2(-1, 3.5f)})
        EXPECT_TRUE(near(frame->At(far), ambient)) << far.x << ", " << far.y << ": " << describe(frame->At(far));
    // The light's own bulb sits where the light stands.
    const Pixel bulb = frame->At({2.0f, 3.0f});
    EXPECT_GT(bulb[0], 200);
    EXPECT_GT(bulb[1], 150);
    EXPECT_LT(bulb[2], 120);

    quad->mesh.mode = static_cast<int>(RenderMode::Unlit);
    frame->Draw();
    EXPECT_TRUE(near(frame->At(nearLight), grey)) << "unlit: the albedo as it is";
}

// A pass recorded into a list draws nothing; issued, it draws exactly what drawing
// at once draws. Recording the unchanged scene again gives an equal list, and
// every value a draw hands the GL makes it differ.
TEST_F(MeshDrawing, ARecordedPassDrawsWhatDrawingAtOnceDrawsAndDiffersWithAnyValue)
{
    using Corvantis::Graphics::SceneDrawList;
    const auto light = AddLight({2, 3}, 1.0f, 0.5f);
    const auto lit = AddQuad({0, 0}, {8, 8}, true, RenderMode::Lit);
    lit->mesh.material = Solid("grey", {100, 100, 100, 255});
    const auto red = AddQuad({-2, -2}, {2, 2});
    red->mesh.material = Solid("red", Red);
    manager().SetActiveScene(scene->GetUUID());
    frame->Draw(2);
    const std::vector<std::uint8_t> direct = frame->Pixels();
    const auto record = [this] {
        SceneDrawList list;
        const SceneDrawList::Recording recording(list);
        frame->Draw();
        return list;
    };

    const SceneDrawList pass = record();
    EXPECT_EQ(pass.Size(), 3u) << "two quads and the light's bulb";
    const std::vector<std::uint8_t> untouched = frame->Pixels();
    EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](std::uint8_t v) { return v == 0 || v == 255; }) &&
                frame->At({-2, -2}) == Black)
        << "nothing drawn while recording";
    frame->Issue(pass);
    EXPECT_TRUE(frame->Pixels() == direct) << "issued, the pass differs from drawing at once";
    EXPECT_EQ(record(), pass);

    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a quad moved",
         [&] {
             red->SetPosition({-1.5f, -2.0f, 0.0f});
         }},
        {"a quad scaled",
         [&] {
             red->SetScale({2.0f, 2.5f, 1.0f});
         }},
        {"the light dimmed", [&] { light->intensity *= 0.5f; }},
        {"the lit quad turned unlit", [&] { lit->mesh.mode = static_cast<int>(RenderMode::Unlit); }},
        {"a material's uv scale", [&] { red->mesh.material->albedo.settings.uvScaleX = 2.0f; }},
        {"the material taken off", [&] { red->mesh.material.reset(); }},
    };
    for (const auto& c : cases) {
        const SceneDrawList before = record();
        c.change();
        // Lights reach the meshes one pass after they change.
        const SceneDrawList after = record();
        const SceneDrawList settled = record();
        EXPECT_TRUE(after != before || settled != before) << c.name;
    }
}

// A normal map turns the surface: one facing +x is lit by a light on its +x
// side and turned away from one on the other. A normal slot whose image failed
// to load is no normal map, and the surface stays flat.
TEST_F(MeshDrawing, ANormalMapTurnsTheSurfaceTowardsOrAwayFromTheLight)
{
    const Pixel grey{100, 100, 100, 255};
    AddLight({0, -0.5f}, 3.0f, 1.0f);
    const auto quad = AddQuad({0, 0}, {8, 8}, true, RenderMode::Lit);
    quad->mesh.material = Solid("grey", grey);
    ASSERT_TRUE(TempDir::WritePng(temp / "east.png", 1, 1, 3, {255, 128, 128}));
    quad->mesh.material->normal.filePath = (temp / "east.png").string();
    quad->mesh.material->QueueTexture(1);
    manager().SetActiveScene(scene->GetUUID());
    frame->Draw(2);
    const Pixel west = frame->At({-1.0f, 1.0f});
    const Pixel east = frame->At({1.0f, 1.0f});
    EXPECT_GT(west[0], 60) << "facing the light: " << describe(west);
    EXPECT_TRUE(near(east, {15, 15, 15, 255})) << "turned away: " << describe(east);

    quad->mesh.material->normal.filePath = (temp / "missing.png").string();
    quad->mesh.material->QueueTexture(1);
    frame->Draw();
    EXPECT_EQ(quad->mesh.material->normal.id, 0);
    EXPECT_TRUE(near(frame->At({1.0f, 1.0f}), {115, 115, 115, 255})) << "flat and fully lit";
}

// The program holds 32 lights: the lights after those are sent and counted,
// and change nothing.
TEST_F(MeshDrawing, LightsBeyondTheProgramsArrayAreIgnored)
{
    const Pixel grey{100, 100, 100, 255};
    const auto quad = AddQuad({0, 0}, {8, 8}, true, RenderMode::Lit);
    quad->mesh.material = Solid("grey", grey);
    for (int i = 0; i < 32; ++i)
        AddLight({-3.5f + 0.1f * i, -3.5f}, 0.05f, 0.0f);
    for (int i = 0; i < 8; ++i)
        AddLight({2.0f, 1.5f}, 2.0f, 1.0f);
    manager().SetActiveScene(scene->GetUUID());
    frame->Draw(2);
    ASSERT_EQ(quad->mesh.GetLights().size(), 40u);
    GLint count = 0;
    glGetUniformiv(quad->mesh.shader->GetProgram(), glGetUniformLocation(quad->mesh.shader->GetProgram(), "numLights"),
                   &count);
    EXPECT_EQ(count, 40);
    EXPECT_EQ(glGetUniformLocation(quad->mesh.shader->GetProgram(), "lights[32].position"), -1);
    EXPECT_TRUE(near(frame->At({2.0f, 2.0f}), {15, 15, 15, 255})) << describe(frame->At({2.0f, 2.0f}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Meshes share one program, yet each draws with the UV scale it stands for: a
// mesh without maps keeps (0, 0) whatever the mesh before it wrote, and a normal
// map's scale is the one in force for both maps.
TEST_F(MeshDrawing, EachMeshDrawsWithItsOwnUvScale)
{
    const auto plain = AddQuad({2, 0}, {3, 3});
    frame->Draw();
    const auto alone = frame->Pixels();

    const auto tiled = AddQuad({-2, 0}, {3, 3});
    std::swap(scene->GetEntities()[0], scene->GetEntities()[1]);
    tiled->mesh.material = Solid("tiled", Red, 4.0f);
    frame->Draw();
    EXPECT_EQ(tiled->mesh.GetUvScale(), glm::vec2(4.0f));
    EXPECT_EQ(plain->mesh.GetUvScale(), glm::vec2(0.0f));
    const auto after = frame->Pixels();
    for (int y = 20; y < 44; ++y) {
        for (int x = 40; x < 60; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * 64 + x) * 4;
            ASSERT_EQ(std::memcmp(&alone[at], &after[at], 4), 0) << "pixel " << x << ", " << y;
        }
    }

    tiled->mesh.material->normal.filePath = (temp / "tiled.png").string();
    tiled->mesh.material->normal.settings.uvScaleX = 2.0f;
    tiled->mesh.material->normal.settings.uvScaleY = 3.0f;
    tiled->mesh.material->QueueTexture(1);
    frame->Draw();
    EXPECT_EQ(tiled->mesh.GetUvScale(), glm::vec2(2.0f, 3.0f));
    tiled->mesh.material = nullptr;
    frame->Draw();
    EXPECT_EQ(tiled->mesh.GetUvScale(), glm::vec2(2.0f, 3.0f)) << "kept after its material is gone";
}

namespace {
// Every mesh of the tree in one mode, as the views' render mode sets it.
void setMode(Entity& entity, RenderMode mode)
{
    entity.mesh.mode = static_cast<int>(mode);
    for (const auto& child : entity.children)
        setMode(*child, mode);
}
} // namespace

// The bundled sample as a newcomer sees it: sprites lit by its light. Playing
// saves it, stopping reads it back, and the scene read back draws the same
// picture: materials, textures and lights survive the round trip.
TEST(SampleScene, SavedStoppedAndReloadedDrawsTheSameImage)
{
    GlContext gl(64, 64);
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    const SampleProject sample;
    ASSERT_TRUE(sample.Ok());
    SceneFrame frame(320, 180, 0.06f);
    // The first draw starts the import of the sample's model on the loader's
    // worker; the draws after it arrives show it.
    const auto drawLit = [&frame] {
        for (const auto& root : Application::Get().sceneManager.GetActiveScene()->GetEntities())
            setMode(*root, RenderMode::Lit);
        frame.Draw();
        EXPECT_TRUE(Corvantis::Graphics::ModelLoader::Get().WaitIdle(std::chrono::seconds(60)));
        frame.Draw(2);
        return frame.Pixels();
    };
    const auto before = drawLit();

    // The player's sprite (blue, with eyes), the walker (pink), crates and grass,
    // lit by the sun.
    const Pixel player = frame.At({-3.0f, -1.3f});
    EXPECT_GT(player[2], player[0] + 60) << describe(player);
    const Pixel crate = frame.At({3.0f, -1.0f});
    EXPECT_GT(crate[0], crate[2] + 30) << describe(crate);
    const Pixel grass = frame.At({0.0f, -2.2f});
    EXPECT_GT(grass[1], grass[0] + 30) << describe(grass);
    const Pixel walker = frame.At({0.0f, 1.7f});
    EXPECT_GT(walker[0], walker[1] + 60) << describe(walker);
    EXPECT_GT(walker[2], walker[1] + 60) << describe(walker);
    const Pixel sky = frame.At({-6.0f, 3.0f});
    EXPECT_EQ(sky, Black);

    Corvantis::GUI::PlayControls::Play();
    Corvantis::GUI::PlayControls::Stop();
    ASSERT_FALSE(sample.MainScene()) << "the played scene was replaced";
    ASSERT_TRUE(Application::Get().sceneManager.GetActiveScene());
    const auto after = drawLit();
    EXPECT_TRUE(before == after) << "the reloaded scene draws another picture";

    // Unlit, the sprites show their albedo as it is: another picture.
    for (const auto& root : Application::Get().sceneManager.GetActiveScene()->GetEntities())
        setMode(*root, RenderMode::Unlit);
    frame.Draw();
    EXPECT_NE(frame.Pixels(), after);
    Application::Get().sceneManager.RemoveScene(Application::Get().sceneManager.GetActiveScene());
    Corvantis::Graphics::LightIcon::Clear();
    Corvantis::Graphics::ShaderCache::Clear();
    Corvantis::Graphics::FallbackTexture::Clear();
}
