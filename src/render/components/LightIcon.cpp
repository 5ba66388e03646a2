/*
 * Keeps one billboard and its shader program for all light icons in a heap object that is never
 * freed. Draw builds both on first use, moves the billboard to each light and draws it; Clear
 * releases both, and the next Draw builds them again.
 */
#include "render/components/LightIcon.h"

#include "render/Billboard.h"
#include "render/ShaderCache.h"

#include <memory>

namespace Corvantis::Graphics {

namespace {
struct Shared {
    std::shared_ptr<Shader> program;
    std::unique_ptr<Billboard> billboard;
};

// Never destroyed, as the shader cache: the billboard goes only through Clear.
Shared& shared()
{
    static Shared& instance = *new Shared;
    return instance;
}
} // namespace

void LightIcon::Draw(const glm::vec3& position, const glm::mat4& view, const glm::mat4& projection)
{
    Shared& state = shared();
    // The billboard alone marks the state as built.
    if (!state.billboard) {
        state.program = ShaderCache::Get(ShaderFiles::Billboard);
        state.billboard = std::make_unique<Billboard>(IconPath, state.program.get());
    }
    state.billboard->SetPosition(position.x, position.y, position.z);
    state.billboard->Draw(view, projection);
}

const Billboard* LightIcon::Get() { return shared().billboard.get(); }

void LightIcon::Clear()
{
    shared().billboard.reset();
    shared().program.reset();
}

} // namespace Corvantis::Graphics
