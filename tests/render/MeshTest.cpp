#include "render/Mesh.h"
#include "app/Application.h"
#include "editor/PlayControls.h"
#include "render/FallbackTexture.h"
#include "render/ShaderCache.h"
#include "render/material/Material.h"
#include "scene/Entity.h"
#include "scene/Scene.h"
#include "support/GlContext.h"
#include "support/SampleProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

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
    EXPECT_EQ(ShaderCache::ProgramsBuilt(), 1u) << "default_lit was compiled once for all of it";
    EXPECT_EQ(FallbackTexture::TimesLoaded(), 1u);
    EXPECT_TRUE(glIsProgram(program->GetProgram())) << "the shared program stays for the process";
    EXPECT_EQ(restored->GetEntities().front()->mesh.shader, program);
    Application::Get().sceneManager.RemoveScene(restored);
    ShaderCache::Clear();
    FallbackTexture::Clear();
}
