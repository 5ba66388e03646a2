/*
 * Builds one GL program from two source files. readSource loads each file, compile creates and
 * compiles a shader object, and checkErrors prints the GL's log on failure. The constructor links
 * both shaders into a program held by a GlObject. Uniform setters resolve names through location,
 * which caches the GL's answer for each name, including -1 for names the program lacks.
 */
#include "render/Shader.h"

#include <glad/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

using Corvantis::Graphics::GlObject;
using Corvantis::Graphics::GlObjectKind;

namespace {

// The size of the log buffer; the GL truncates a longer log to this many characters, terminator
// included.
constexpr GLsizei InfoLogSize = 1024;
constexpr const char* Separator = "\n -- --------------------------------------------------- -- ";

// The whole file; raises the stream's failure when it cannot be opened or read.
std::string readSource(const std::string& path)
{
    std::ifstream file;
    // With these flags set, a file that cannot be opened makes open throw std::ios_base::failure,
    // which the constructor catches.
    file.exceptions(std::ifstream::failbit | std::ifstream::badbit);
    file.open(path);
    std::stringstream text;
    text << file.rdbuf();
    file.close();
    return text.str();
}

// Prints the GL's log when the shader did not compile or the program did not link.
void checkErrors(GLuint object, const std::string& type)
{
    GLint success = 0;
    GLchar infoLog[InfoLogSize] = {};
    // Only the exact string "PROGRAM" selects the link check; every other type string is checked
    // as a shader.
    if (type == "PROGRAM") {
        glGetProgramiv(object, GL_LINK_STATUS, &success);
        if (success)
            return;
        glGetProgramInfoLog(object, InfoLogSize, nullptr, infoLog);
        std::cout << "ERROR::PROGRAM_LINKING_ERROR of type: " << type << "\n" << infoLog << Separator << std::endl;
        return;
    }
    glGetShaderiv(object, GL_COMPILE_STATUS, &success);
    if (success)
        return;
    glGetShaderInfoLog(object, InfoLogSize, nullptr, infoLog);
    std::cout << "ERROR::SHADER_COMPILATION_ERROR of type: " << type << "\n" << infoLog << Separator << std::endl;
}

GLuint compile(GLenum kind, const std::string& source, const std::string& type)
{
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    checkErrors(shader, type);
    return shader;
}

} // namespace

Shader::Shader(const std::string& vertexPath, const std::string& fragmentPath)
{
    std::string vertexSource, fragmentSource;
    // Both files are read into temporaries and moved out only after both reads succeed, so a
    // failure on the second file leaves both sources empty.
    try {
        std::string vertexText = readSource(vertexPath);
        std::string fragmentText = readSource(fragmentPath);
        vertexSource = std::move(vertexText);
        fragmentSource = std::move(fragmentText);
    } catch (const std::ios_base::failure& failure) {
        std::cout << "ERROR::SHADER::FILE_NOT_SUCCESSFULLY_READ: " << failure.what() << std::endl;
    }

    // An empty source still reaches the GL, and any compile or link failure that follows is
    // printed; the program is created either way.
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, "VERTEX");
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, "FRAGMENT");
    program = GlObject::Create(GlObjectKind::Program);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    checkErrors(program, "PROGRAM");
    // The program keeps what it needs; the shader objects go with it.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

void Shader::Use() const { glUseProgram(program); }

bool Shader::IsLinked() const
{
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

int Shader::location(const std::string& name) const
{
    // On a hit, glGetUniformLocation is skipped. Because -1 is cached as well, a name the program
    // lacks is asked about only once.
    const auto known = locations.find(name);
    if (known != locations.end())
        return known->second;
    const int found = glGetUniformLocation(program, name.c_str());
    locations.emplace(name, found);
    return found;
}

// A GLSL bool uniform is written through the integer call, as 0 or 1.
void Shader::SetBool(const std::string& name, bool value) const { glUniform1i(location(name), value ? 1 : 0); }

void Shader::SetInt(const std::string& name, int value) const { glUniform1i(location(name), value); }

void Shader::SetFloat(const std::string& name, float value) const { glUniform1f(location(name), value); }

void Shader::SetVec2(const std::string& name, const glm::vec2& value) const
{
    glUniform2fv(location(name), 1, glm::value_ptr(value));
}

void Shader::SetVec3(const std::string& name, const glm::vec3& value) const
{
    glUniform3fv(location(name), 1, glm::value_ptr(value));
}

void Shader::SetMat4(const std::string& name, const glm::mat4& value) const
{
    // GL_FALSE means no transpose, since glm already stores the matrix column by column as the GL
    // expects.
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(value));
}
