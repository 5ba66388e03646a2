#include "render/ShaderCache.h"

#include <filesystem>
#include <map>
#include <utility>

namespace Corvantis::Graphics {

namespace {

using Key = std::pair<std::string, std::string>;

struct Cache {
    // By the files' normalised paths, and by every spelling asked for (so that a
    // request seen before costs one look-up).
    std::map<Key, std::shared_ptr<Shader>> programs;
    std::map<Key, std::shared_ptr<Shader>> spellings;
    std::size_t built = 0;
};

// Never destroyed: the programs belong to a GL context and go only through
// Clear, which the context's owner may call while the process exits, after
// statics made later than it (this one too) are gone.
Cache& cache()
{
    static Cache& instance = *new Cache;
    return instance;
}

std::string normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

} // namespace

std::shared_ptr<Shader> ShaderCache::Get(const std::string& vertexPath, const std::string& fragmentPath)
{
    Cache& state = cache();
    Key spelling{vertexPath, fragmentPath};
    if (const auto known = state.spellings.find(spelling); known != state.spellings.end())
        return known->second;
    std::shared_ptr<Shader>& program = state.programs[{normal(vertexPath), normal(fragmentPath)}];
    if (!program) {
        program = std::make_shared<Shader>(vertexPath, fragmentPath);
        ++state.built;
    }
    state.spellings.emplace(std::move(spelling), program);
    return program;
}

std::size_t ShaderCache::ProgramsBuilt() { return cache().built; }

void ShaderCache::Clear()
{
    cache().programs.clear();
    cache().spellings.clear();
}

} // namespace Corvantis::Graphics
