#include "render/Mesh.h"
#include "support/GlContext.h"

#include <gtest/gtest.h>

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
