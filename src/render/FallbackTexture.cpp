#include "render/FallbackTexture.h"

#include "render/GlObject.h"
#include "render/LoadTexture.h"

#include <optional>

namespace Corvantis::Graphics {

namespace {

struct Shared {
    // Empty until loaded; a failed load keeps an object owning nothing.
    std::optional<GlObject> texture;
    std::size_t loads = 0;
};

// Never destroyed, as the shader cache: the texture goes only through Clear.
Shared& shared()
{
    static Shared& instance = *new Shared;
    return instance;
}

} // namespace

unsigned int FallbackTexture::Get()
{
    Shared& state = shared();
    if (!state.texture) {
        state.texture.emplace(GlObjectKind::Texture, LoadTexture("", TextureSettings{}));
        ++state.loads;
    }
    return *state.texture;
}

std::size_t FallbackTexture::TimesLoaded() { return shared().loads; }

void FallbackTexture::Clear() { shared().texture.reset(); }

} // namespace Corvantis::Graphics
