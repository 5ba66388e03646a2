/*
 * Tests the Shader class: building a program from two source files, the messages it prints when
 * reading, compiling or linking fails, setters that write uniforms by name, and moving a program
 * between owners. The fixture writes sources into a temporary directory and captures whatever
 * building prints into `output`.
 */
#include "render/Shader.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Expected after the GL's log in each error message, as the tests below check.
constexpr const char* Separator = "\n -- --------------------------------------------------- -- \n";

constexpr const char* VertexSource = R"(#version 430 core
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); })";

// The int uniform lets tests read back what a setter wrote.
constexpr const char* FragmentSource = R"(#version 430 core
uniform int value;
out vec4 colour;
void main() { colour = vec4(float(value)); })";

class ShaderTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.Ok()) << gl.Error(); }

    // A program from sources written to files; what it printed goes to `output`.
    Shader build(const std::string& vertex, const std::string& fragment)
    {
        TempDir::WriteFile(temp / "shader.vert", vertex);
        TempDir::WriteFile(temp / "shader.frag", fragment);
        CaptureStdout();
        Shader shader((temp / "shader.vert").string(), (temp / "shader.frag").string());
        output = GetCapturedStdout();
        return shader;
    }

    static int uniformValue(GLuint program, const char* name)
    {
        GLint value = -1;
        glGetUniformiv(program, glGetUniformLocation(program, name), &value);
        return value;
    }

    GlContext gl;
    TempDir temp;
    std::string output;
};

} // namespace

TEST_F(ShaderTest, MissingFilesPrintTheReadMessageAndStillMakeAProgram)
{
    CaptureStdout();
    const Shader shader((temp / "missing.vert").string(), (temp / "missing.frag").string());
    output = GetCapturedStdout();
    // rfind from position 0 finds the text only at the start, so 0 means the output begins with
    // the read message.
    EXPECT_EQ(output.rfind("ERROR::SHADER::FILE_NOT_SUCCESSFULLY_READ: ", 0), 0u) << output;
    // Both sources are then empty, and the GL's complaints follow as usual.
    EXPECT_NE(output.find("ERROR::PROGRAM_LINKING_ERROR of type: PROGRAM\n"), std::string::npos) << output;
    // A program object is still created, though it fails to link.
    EXPECT_NE(shader.GetProgram(), 0u);
    EXPECT_FALSE(shader.IsLinked());

    // One missing file of two empties both sources: nothing compiles.
    TempDir::WriteFile(temp / "good.vert", VertexSource);
    CaptureStdout();
    const Shader half((temp / "good.vert").string(), (temp / "missing.frag").string());
    output = GetCapturedStdout();
    EXPECT_NE(output.find("ERROR::SHADER::FILE_NOT_SUCCESSFULLY_READ: "), std::string::npos);
    EXPECT_FALSE(half.IsLinked());
}

TEST_F(ShaderTest, CompileAndLinkErrorsPrintTheGlLog)
{
    const Shader broken = build("#version 430 core\nvoid main() { this is not glsl; }", FragmentSource);
    const std::string header = "ERROR::SHADER_COMPILATION_ERROR of type: VERTEX\n";
    ASSERT_EQ(output.rfind(header, 0), 0u) << output;
    // The separator must start after the header's end, so the GL's log text comes between them.
    EXPECT_GT(output.find(Separator), header.size()) << "the GL's log comes between: " << output;
    EXPECT_NE(output.find("ERROR::PROGRAM_LINKING_ERROR of type: PROGRAM\n"), std::string::npos);
    EXPECT_FALSE(broken.IsLinked());

    const Shader fragmentBroken = build(VertexSource, "#version 430 core\nvoid main() { nope }");
    EXPECT_EQ(output.rfind("ERROR::SHADER_COMPILATION_ERROR of type: FRAGMENT\n", 0), 0u) << output;

    // Both compile, but nothing defines main in the vertex stage.
    const Shader unlinked = build("#version 430 core\nvoid helper() {}", FragmentSource);
    EXPECT_EQ(output.rfind("ERROR::PROGRAM_LINKING_ERROR of type: PROGRAM\n", 0), 0u) << output;
    // A link failure alone prints a single message that closes with the separator.
    EXPECT_TRUE(output.ends_with(Separator)) << output;
}

TEST_F(ShaderTest, SettersWriteByNameIntoTheCurrentProgram)
{
    const Shader first = build(VertexSource, FragmentSource);
    const Shader second = build(VertexSource, FragmentSource);
    ASSERT_TRUE(first.IsLinked());
    // build replaces output each time, so this checks only the second build printed nothing.
    ASSERT_TRUE(output.empty()) << output;

    first.Use();
    first.SetInt("value", 3);
    EXPECT_EQ(uniformValue(first.GetProgram(), "value"), 3);
    // Written by the second program's setter, but the first is current.
    second.SetInt("value", 7);
    // The second shader's setter changed the first program, which is current.
    EXPECT_EQ(uniformValue(first.GetProgram(), "value"), 7);
    // The second program's uniform still has its default of 0.
    EXPECT_EQ(uniformValue(second.GetProgram(), "value"), 0);

    // Names the program lacks are ignored without a word or a GL error.
    CaptureStdout();
    first.SetFloat("missing", 1.0f);
    first.SetMat4("missing", glm::mat4(1.0f));
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, TheProgramGoesWithItsLastOwner)
{
    Shader shader = build(VertexSource, FragmentSource);
    const GLuint program = shader.GetProgram();
    ASSERT_TRUE(glIsProgram(program));
    {
        const Shader moved = std::move(shader);
        EXPECT_EQ(moved.GetProgram(), program);
        // The moved-from shader reports program 0, so its destruction deletes nothing.
        EXPECT_EQ(shader.GetProgram(), 0u); // the moved-from shader owns nothing
    }
    // The program is deleted when its last owner, `moved`, goes out of scope.
    EXPECT_FALSE(glIsProgram(program));
}
