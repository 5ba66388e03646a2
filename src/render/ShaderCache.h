#pragma once

#include "render/Shader.h"
#include "render/ShaderFiles.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Corvantis::Graphics {

// The programs of the process, one per pair of shader files: a scene of ten
// thousand entities compiles "default_lit" once, and reloading a scene builds
// nothing again. A program stays cached until Clear, even when no one holds it.
// Main thread only, with the GL context current.
class ShaderCache {
public:
    // The program built from these two files (compared as given, lexically
    // normalised), built on the first request. A pair whose files are missing or
    // do not compile is cached as built, after its report, so it is reported once.
    static std::shared_ptr<Shader> Get(const std::string& vertexPath, const std::string& fragmentPath);
    static std::shared_ptr<Shader> Get(const ShaderFiles& files) { return Get(files.vertex, files.fragment); }

    // How many programs the cache has built in this process.
    static std::size_t ProgramsBuilt();

    // Lets go of every cached program (each is deleted once its last holder lets
    // go too). Called while the context still exists, before it is destroyed.
    static void Clear();
};

} // namespace Corvantis::Graphics
