#pragma once

#include "render/GlObject.h"

#include <glm/glm.hpp>

#include <string>
#include <unordered_map>

// One OpenGL program built from a vertex and a fragment shader file; the only way
// the renderer makes programs. Programs are shared through ShaderCache, so every
// draw writes each uniform it depends on. The program is deleted with its owner.
// Main thread, with the GL context current.
class Shader {
public:
    // Reads both files, compiles and links. Problems go to standard output (not
    // the log): a file that cannot be read ("ERROR::SHADER::FILE_NOT_SUCCESSFULLY_READ:
    // " and the reason; both sources are then empty), and the GL's log of a compile
    // or link failure. The object is usable all the same and draws nothing useful.
    Shader(const std::string& vertexPath, const std::string& fragmentPath);

    // Makes the program current.
    void Use() const;

    // Each setter looks the uniform up by name in this program (asking the GL once
    // per name) and writes it to the program that is current at the time (callers
    // Use first). A name the program does not have is ignored without a word.
    void SetBool(const std::string& name, bool value) const;
    void SetInt(const std::string& name, int value) const;
    void SetFloat(const std::string& name, float value) const;
    void SetVec2(const std::string& name, const glm::vec2& value) const;
    void SetVec3(const std::string& name, const glm::vec3& value) const;
    // Column-major, as glm stores it.
    void SetMat4(const std::string& name, const glm::mat4& value) const;

    unsigned int GetProgram() const { return program; }
    // False when compiling or linking failed.
    bool IsLinked() const;

private:
    int location(const std::string& name) const;

    Corvantis::Graphics::GlObject program;
    // Locations by name, as the GL gave them (-1 for names the program lacks); a
    // linked program's locations never change.
    mutable std::unordered_map<std::string, int> locations;
};
