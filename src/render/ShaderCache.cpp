#include "render/ShaderCache.h"

#include <filesystem>
#include <map>
#include <utility>

namespace Corvantis::Graphics {

namespace {

struct Cache {
    std::map<std::pair<std::string, std::string>, std::shared_ptr<Shader>> programs;
    std::size_t built = 0;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

std::string normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

} // namespace

std::shared_ptr<Shader> ShaderCache::Get(const std::string& vertexPath, const std::string& fragmentPath)
{
    Cache& state = cache();
    std::shared_ptr<Shader>& program = state.programs[{normal(vertexPath), normal(fragmentPath)}];
    if (!program) {
        program = std::make_shared<Shader>(vertexPath, fragmentPath);
        ++state.built;
    }
    return program;
}

std::size_t ShaderCache::ProgramsBuilt() { return cache().built; }

void ShaderCache::Clear() { cache().programs.clear(); }

} // namespace Corvantis::Graphics
