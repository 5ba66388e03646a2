#include "render/components/ModelRenderer.h"

#include "app/Application.h"
#include "app/Utils.h"
#include "render/FallbackTexture.h"
#include "render/ShaderCache.h"
#include "render/components/Light2D.h"
#include "render/components/LightIcon.h"
#include "render/ModelLoader.h"
#include "render/material/Material.h"
#include "scene/Entity.h"
#include "scene/Scene.h"
#include "scene/ecs/ComponentRegistry.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/SceneFrame.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using Corvantis::ECS::ModelRenderer;
using nlohmann::json;

namespace {
using Pixel = std::array<std::uint8_t, 4>;
const Pixel Black{0, 0, 0, 255};

// Two squares of one unit, left and right of the origin, as two objects (meshes).
constexpr const char* TwoMeshes = R"(o Left
v -2 -0.5 0
v -1 -0.5 0
v -1 0.5 0
v -2 0.5 0
vn 0 0 1
f 1//1 2//1 3//1 4//1
o Right
v 1 -0.5 0
v 2 -0.5 0
v 2 0.5 0
v 1 0.5 0
vn 0 0 1
f 5//2 6//2 7//2 8//2
)";

// One square of two units about the origin, without normals.
constexpr const char* NoNormals = R"(v -1 -1 0
v 1 -1 0
v 1 1 0
v -1 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
f 1/1 2/2 3/3
f 1/1 3/3 4/4
)";

class ModelDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        scene = std::make_shared<Scene>("Models", Utils::GenerateUUID());
        ASSERT_TRUE(manager().AddScene(scene));
    }
    void TearDown() override
    {
        manager().RemoveScene(scene);
        scene.reset();
        Corvantis::Graphics::LightIcon::Clear();
        Corvantis::Graphics::ShaderCache::Clear();
        Corvantis::Graphics::FallbackTexture::Clear();
    }
    static SceneManager& manager() { return Application::Get().sceneManager; }

    std::filesystem::path Write(const std::string& name, const char* text)
    {
        TempDir::WriteFile(temp / name, text);
        return temp / name;
    }
    // A root entity with a material of one grey and a model renderer.
    std::shared_ptr<Entity> AddModel(RenderMode mode)
    {
        auto entity = std::make_shared<Entity>("Model", true);
        entity->AddComponent(Corvantis::ECS::ComponentRegistry::Get().Create("Model Renderer", Utils::GenerateUUID()));
        entity->mesh.mode = static_cast<int>(mode);
        const auto image = temp / "grey.png";
        std::vector<unsigned char> pixels;
        for (int i = 0; i < 4; ++i)
            pixels.insert(pixels.end(), {100, 100, 100, 255});
        TempDir::WritePng(image, 2, 2, 4, pixels);
        auto material = std::make_shared<Corvantis::Material::Material>(temp / "grey.crvmat", "", "");
        material->albedo.filePath = image.string();
        material->QueueTexture(0);
        entity->mesh.material = std::move(material);
        scene->AddEntity(entity);
        return entity;
    }
    static ModelRenderer& rendererOf(const Entity& entity) { return *entity.GetComponent<ModelRenderer>(); }
    // Waits for the model loader's worker, then lets the entity's renderer take
    // what arrived, as the entity's next draw would.
    static void Arrive(Entity& entity)
    {
        ASSERT_TRUE(Corvantis::Graphics::ModelLoader::Get().WaitIdle(std::chrono::seconds(60)));
        rendererOf(entity).Update(&entity);
    }

    GlContext gl{64, 64};
    TempDir temp;
    std::shared_ptr<Scene> scene;
};
} // namespace

// Both meshes of the file draw (joined into the one mesh); the gap between them
// and the quad's own place in the middle stay empty.
TEST_F(ModelDrawing, AModelOfTwoMeshesDrawsBoth)
{
    const auto entity = AddModel(RenderMode::Unlit);
    manager().SetActiveScene(scene->GetUUID());
    SceneFrame frame(64, 64, 0.1f);
    frame.Draw(); // the quad first: GL objects exist before the model replaces it
    ASSERT_NE(frame.At({0.0f, 0.0f}), Black);

    ASSERT_TRUE(rendererOf(*entity).LoadModel(entity.get(), Write("two.obj", TwoMeshes).string()));
    Arrive(*entity);
    EXPECT_EQ(entity->mesh.vertices.size(), 8u * 8u);
    EXPECT_EQ(entity->mesh.indices.size(), 12u) << "each quad face arrives as two triangles";
    frame.Draw();
    const Pixel grey{100, 100, 100, 255};
    EXPECT_EQ(frame.At({-1.5f, 0.0f}), grey);
    EXPECT_EQ(frame.At({1.5f, 0.0f}), grey);
    EXPECT_EQ(frame.At({0.0f, 0.0f}), Black);
}

// Normals are made for a file without them, and the model draws lit: dim far from
// the light, bright beside it.
TEST_F(ModelDrawing, AnObjWithoutNormalsDrawsLit)
{
    auto lamp = std::make_shared<Entity>("Lamp", false);
    auto& registry = Corvantis::ECS::ComponentRegistry::Get();
    lamp->AddComponent(registry.Create("Transform", Utils::GenerateUUID()));
    lamp->AddComponent(registry.Create("Light2D", Utils::GenerateUUID()));
    lamp->SetPosition({0.5f, 0.3f, 0.0f}); // shines from half a unit above
    auto* light = lamp->GetComponent<Corvantis::ECS::Light2D>();
    light->radius = 0.5f;
    light->attenuation = 0.1f;
    scene->AddEntity(lamp);
    const auto entity = AddModel(RenderMode::Lit);
    ASSERT_TRUE(rendererOf(*entity).LoadModel(entity.get(), Write("flat.obj", NoNormals).string()));
    Arrive(*entity);
    for (std::size_t at = 0; at < entity->mesh.vertices.size(); at += 8) {
        const glm::vec3 normal(entity->mesh.vertices[at + 3], entity->mesh.vertices[at + 4],
                               entity->mesh.vertices[at + 5]);
        EXPECT_NEAR(glm::length(normal), 1.0f, 1e-4f);
        EXPECT_NEAR(std::abs(normal.z), 1.0f, 1e-4f);
    }
    manager().SetActiveScene(scene->GetUUID());
    SceneFrame frame(64, 64, 0.1f);
    frame.Draw(2); // lights reach a mesh from its second draw
    const Pixel nearLight = frame.At({0.5f, 0.7f});
    const Pixel farAway = frame.At({-0.8f, -0.8f});
    EXPECT_GT(nearLight[0], 90);
    EXPECT_GT(farAway[0], 0) << "ambient";
    EXPECT_LT(farAway[0], 40);
}

// A read model file's import starts at the entity's next draw, once per change,
// not by both Deserialize and OnLoad; a failed import or an empty name leaves the
// mesh as it was and says why.
TEST_F(ModelDrawing, FailuresKeepTheGeometryAndEachFileLoadsOnce)
{
    LogCapture log;
    const auto entity = AddModel(RenderMode::Unlit);
    ModelRenderer& renderer = rendererOf(*entity);
    const auto quad = entity->mesh.vertices;

    renderer.Deserialize({{"file", (temp / "missing.obj").string()}}, entity.get());
    renderer.OnLoad(entity.get());
    EXPECT_FALSE(renderer.IsImporting()) << "nothing imported before a draw";
    renderer.Update(entity.get());
    EXPECT_TRUE(renderer.IsImporting());
    Arrive(*entity);
    renderer.Update(entity.get());
    EXPECT_FALSE(renderer.IsImporting());
    EXPECT_EQ(log.Count("Failed to load model", LogCapture::Error), 1u);
    EXPECT_EQ(entity->mesh.vertices, quad);

    Write("broken.obj", "this is no model\n");
    EXPECT_TRUE(renderer.LoadModel(entity.get(), (temp / "broken.obj").string()));
    Arrive(*entity);
    EXPECT_EQ(log.Count("Failed to load model", LogCapture::Error), 2u);
    std::filesystem::create_directory(temp / "folder.obj");
    EXPECT_TRUE(renderer.LoadModel(entity.get(), (temp / "folder.obj").string()));
    Arrive(*entity);
    EXPECT_TRUE(log.Contains("not a regular file", LogCapture::Error));
    EXPECT_EQ(entity->mesh.vertices, quad);

    renderer.Deserialize({{"file", ""}}, entity.get());
    renderer.Update(entity.get());
    EXPECT_TRUE(log.Contains("names no model file", LogCapture::Info));
    EXPECT_FALSE(renderer.IsImporting());
    EXPECT_EQ(entity->mesh.vertices, quad);

    const auto two = Write("two.obj", TwoMeshes);
    renderer.Deserialize({{"file", two.string()}}, entity.get());
    manager().SetActiveScene(scene->GetUUID());
    SceneFrame frame(64, 64, 0.1f);
    frame.Draw();
    EXPECT_TRUE(renderer.IsImporting()) << "started by the entity's first draw";
    ASSERT_TRUE(Corvantis::Graphics::ModelLoader::Get().WaitIdle(std::chrono::seconds(60)));
    frame.Draw();
    EXPECT_EQ(entity->mesh.vertices.size(), 64u) << "taken at the next draw";
    EXPECT_EQ(frame.At({-1.5f, 0.0f}), (Pixel{100, 100, 100, 255})) << "and drawn in it";
    EXPECT_EQ(frame.At({0.0f, 0.0f}), Black);
    entity->mesh.vertices.clear(); // an import by OnLoad or a later draw would bring them back
    renderer.OnLoad(entity.get());
    renderer.Update(entity.get());
    EXPECT_FALSE(renderer.IsImporting());
    EXPECT_TRUE(entity->mesh.vertices.empty());
    EXPECT_EQ(renderer.Serialize(entity.get()), json({{"file", two.string()}}));
}

// While an import is under way the entity keeps the geometry it had and is saved
// with the file it names; another file chosen meanwhile replaces the first, whose
// import is then never taken.
TEST_F(ModelDrawing, AModelStillImportingIsSavedAsNamedAndALaterChoiceWins)
{
    const auto entity = AddModel(RenderMode::Unlit);
    ModelRenderer& renderer = rendererOf(*entity);
    const auto quad = entity->mesh.vertices;
    const auto two = Write("two.obj", TwoMeshes);
    renderer.Deserialize({{"file", two.string()}}, entity.get());
    renderer.Update(entity.get());
    ASSERT_TRUE(renderer.IsImporting());
    EXPECT_EQ(renderer.Serialize(entity.get()), json({{"file", two.string()}}));
    EXPECT_EQ(entity->mesh.vertices, quad);

    const auto flat = Write("flat.obj", NoNormals);
    renderer.file = flat.string();
    ASSERT_TRUE(renderer.LoadModel(entity.get(), renderer.file));
    EXPECT_EQ(renderer.Serialize(entity.get()), json({{"file", flat.string()}}));
    Arrive(*entity);
    EXPECT_FALSE(renderer.IsImporting());
    EXPECT_EQ(entity->mesh.vertices.size(), 4u * 8u) << "the square of flat.obj, not the two of two.obj";
    EXPECT_EQ(entity->mesh.indices.size(), 6u);
}
