/*
 * Checks the project's shader pairs: each must compile and link without printing anything, expose
 * its uniforms, and draw known pixels into a 64 × 64 context cleared to blue. The fixture gives
 * helpers to build a program, fill a buffer, describe an attribute and compare a pixel within a
 * tolerance. DefaultLitTest adds a quad drawn through Mesh with the default lit program.
 */
#include "render/ShaderFiles.h"
#include "render/Mesh.h"
#include "render/Shader.h"
#include "support/GlContext.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Corvantis::Graphics::ShaderFiles;

namespace {

constexpr int Size = 64;

// Draws into the hidden window's 64 x 64 back buffer, cleared to blue.
class ShaderFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        glViewport(0, 0, Size, Size);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Any printed output fails the test, since the Shader prints nothing when both files read,
    // compile and link.
    static Shader build(const ShaderFiles& files)
    {
        testing::internal::CaptureStdout();
        Shader shader(files.vertex, files.fragment);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(output.empty()) << output;
        EXPECT_TRUE(shader.IsLinked()) << files.vertex;
        return shader;
    }

    static GLuint arrayBuffer(const std::vector<float>& data)
    {
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        return buffer;
    }

    // A divisor of 0 advances the attribute per vertex; 1 advances it per instance, as the tilemap
    // cells need.
    static void attribute(GLuint location, GLint components, GLsizei stride, std::uintptr_t offset, GLuint divisor = 0)
    {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        glVertexAttribDivisor(location, divisor);
    }

    // The tolerance of 3 absorbs rounding between float colours and 8-bit channels.
    static void expectPixel(int x, int y, std::array<int, 3> colour, int tolerance = 3)
    {
        const auto pixel = GlContext::ReadPixel(x, y);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(pixel[channel], colour[channel], tolerance) << "channel " << channel << " at " << x << "," << y;
    }

    GlContext gl{Size, Size};
};

// The entity quad filling the view: the default program's interface as the mesh uses it.
class DefaultLitTest : public ShaderFilesTest {
protected:
    void draw(const std::vector<std::uint8_t>& albedo)
    {
        Mesh quad;
        quad.SetupMesh();
        // The same 1 × 1 texture serves as both albedo and normal map on units 0 and 1.
        const GLuint texture = GlContext::MakeTexture(1, 1, albedo);
        shader.Use();
        // Both the orthographic range and the quad span -0.5 to 0.5, so the quad covers every
        // pixel.
        shader.SetMat4("projection", glm::ortho(-0.5f, 0.5f, -0.5f, 0.5f, -1.0f, 1.0f));
        shader.SetMat4("view", glm::mat4(1.0f));
        shader.SetMat4("model", glm::mat4(1.0f));
        shader.SetInt("albedoMap", 0);
        shader.SetInt("normalMap", 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(quad.vao);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        glDeleteTextures(1, &texture);
        // Texture, VAO and draw must all have gone through without a GL error.
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    void setLight(int index, glm::vec2 position, glm::vec3 colour, float radius, float attenuation)
    {
        const std::string light = "lights[" + std::to_string(index) + "]";
        shader.SetVec3(light + ".position", glm::vec3(position, 0.0f));
        // Intensity is fixed at 1; only position, colour, radius and attenuation vary.
        shader.SetFloat(light + ".intensity", 1.0f);
        shader.SetVec3(light + ".color", colour);
        shader.SetFloat(light + ".radius", radius);
        shader.SetFloat(light + ".attenuation", attenuation);
    }

    // Built as the fixture is constructed, so a failing build is reported before each test body
    // runs.
    Shader shader = build(ShaderFiles::DefaultLit);
};

} // namespace

TEST_F(ShaderFilesTest, EveryProgramOffersItsUniforms)
{
    struct Case {
        ShaderFiles files;
        std::vector<const char*> uniforms;
    };
    const Case cases[] = {
        {ShaderFiles::DefaultLit,
         {"projection", "view", "model", "albedoMap", "uvScale", "useLighting", "viewPos", "numLights",
          "lights[0].position", "lights[0].intensity", "lights[0].color", "lights[0].radius", "lights[0].attenuation",
          "lights[31].radius"}},
        {ShaderFiles::Billboard, {"view", "proj", "pos", "icon"}},
        {ShaderFiles::Tilemap, {"model", "view", "projection", "texture1"}},
    };
    for (const Case& test : cases) {
        const Shader shader = build(test.files);
        // -1 means the uniform is not active; checking lights[31] proves the array holds at least
        // 32 lights.
        for (const char* uniform : test.uniforms)
            EXPECT_NE(glGetUniformLocation(shader.GetProgram(), uniform), -1) << test.files.vertex << " " << uniform;
    }
}

TEST_F(DefaultLitTest, UnlitDrawsTheAlbedoColour)
{
    // Setters write into the current program, so it must be in use before useLighting is set.
    shader.Use();
    shader.SetBool("useLighting", false);
    draw({200, 100, 50, 255});
    expectPixel(Size / 2, Size / 2, {200, 100, 50});
    // The corner matching the centre shows the quad fills the view.
    expectPixel(0, 0, {200, 100, 50});
}

TEST_F(DefaultLitTest, LightsBrightenOnlyWhatTheyReach)
{
    shader.Use();
    shader.SetBool("useLighting", true);
    shader.SetVec3("viewPos", glm::vec3(0.0f, 0.0f, 1.0f));
    // An orange light at the centre reaching 0.2 units; more lights claimed than
    // the program holds, which it must survive.
    setLight(0, glm::vec2(0.0f), glm::vec3(1.0f, 0.5f, 0.0f), 0.1f, 0.1f);
    shader.SetInt("numLights", 500);
    draw({255, 255, 255, 255});
    const int ambient = 38; // 0.15 of full white
    // Red 38 plus the light's full 255 clamps at 255; green 38 plus 0.5 × 255 ≈ 166; blue gets
    // nothing from an orange light.
    expectPixel(Size / 2, Size / 2, {255, 166, ambient});
    // The corner is about 0.7 units from the light, beyond its reach, so only ambient remains.
    expectPixel(0, 0, {ambient, ambient, ambient});

    // Without lights only the ambient light is left.
    shader.SetInt("numLights", 0);
    draw({255, 255, 255, 255});
    expectPixel(Size / 2, Size / 2, {ambient, ambient, ambient});
}

TEST_F(ShaderFilesTest, BillboardDrawsTheIconAtItsPosition)
{
    const Shader shader = build(ShaderFiles::Billboard);
    // The billboard's quad: corner position and texture coordinate, 20 bytes a vertex.
    const std::vector<float> corners{-0.5f, 0.5f,  0.0f, 0.0f, 1.0f, -0.5f, -0.5f, 0.0f, 0.0f, 0.0f,
                                     0.5f,  -0.5f, 0.0f, 1.0f, 0.0f, -0.5f, 0.5f,  0.0f, 0.0f, 1.0f,
                                     0.5f,  -0.5f, 0.0f, 1.0f, 0.0f, 0.5f,  0.5f,  0.0f, 1.0f, 1.0f};
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    const GLuint buffer = arrayBuffer(corners);
    // Location 0 takes three floats from offset 0, and location 1 takes two from offset 12.
    attribute(0, 3, 20, 0);
    attribute(1, 2, 20, 12);
    const GLuint icon = GlContext::MakeTexture(1, 1, {255, 0, 0, 255});

    shader.Use();
    shader.SetMat4("view", glm::mat4(1.0f));
    shader.SetMat4("proj", glm::mat4(1.0f));
    // With identity view and projection, x = 0.5 maps to pixel (0.5 + 1) / 2 × 64 = 48.
    shader.SetVec3("pos", glm::vec3(0.5f, 0.0f, 0.0f));
    shader.SetInt("icon", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, icon);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    expectPixel(48, 32, {255, 0, 0});
    // The left half stays the blue clear colour.
    expectPixel(16, 32, {0, 0, 255});
    expectPixel(48, 60, {0, 0, 255}); // a small icon, not a full-height quad
    glDeleteTextures(1, &icon);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vao);
}

TEST_F(ShaderFilesTest, TilemapDrawsEachCellWithItsTileOnce)
{
    const Shader shader = build(ShaderFiles::Tilemap);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    // One cell of 1 x 1 units: corner and texture coordinate, 16 bytes a vertex.
    const GLuint quad = arrayBuffer({0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0, 1});
    // Per-vertex corner at location 0 and texture coordinate at location 1, four floats a vertex.
    attribute(0, 2, 16, 0);
    attribute(1, 2, 16, 8);
    // Two cells of an entity at x = 5: origins (relative to the entity), tile offset and size.
    const GLuint instances = arrayBuffer({0, 0, 0, 0, 0.5f, 1, 1, 0, 0.5f, 0, 0.5f, 1});
    // Per-instance data, 24 bytes a cell: origin at 2, tile offset at 3, tile size at 4.
    attribute(2, 2, 24, 0, 1);
    attribute(3, 2, 24, 8, 1);
    attribute(4, 2, 24, 16, 1);
    // The atlas: a red tile and a green tile side by side.
    const GLuint atlas = GlContext::MakeTexture(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});

    shader.Use();
    // Model moves the entity to x = 5 and view moves it back by 5, so the cells sit at 0 to 1 and
    // 1 to 2 in view space.
    shader.SetMat4("model", glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 0.0f, 0.0f)));
    shader.SetMat4("view", glm::translate(glm::mat4(1.0f), glm::vec3(-5.0f, 0.0f, 0.0f)));
    // 0 to 2 across maps cell 0 to pixels 0 to 32 (red, tile offset 0) and cell 1 to 32 to 64
    // (green, tile offset 0.5).
    shader.SetMat4("projection", glm::ortho(0.0f, 2.0f, 0.0f, 1.0f, -1.0f, 1.0f));
    shader.SetInt("texture1", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 2);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The position counted twice would push both cells out of the view.
    expectPixel(16, 32, {255, 0, 0});
    expectPixel(48, 32, {0, 255, 0});
    glDeleteTextures(1, &atlas);
    glDeleteBuffers(1, &quad);
    glDeleteBuffers(1, &instances);
    glDeleteVertexArrays(1, &vao);
}
