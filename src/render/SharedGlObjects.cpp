#include "render/SharedGlObjects.h"

#include "app/gui/markdown/MarkdownImageCache.h"
#include "render/FallbackTexture.h"
#include "render/ShaderCache.h"
#include "render/components/LightIcon.h"

namespace Corvantis::Graphics {

void SharedGlObjects::Release()
{
    // The icon holds a program of the cache: it goes first.
    LightIcon::Clear();
    ShaderCache::Clear();
    FallbackTexture::Clear();
    Corvantis::GUI::MarkdownImageCache::Get().Clear();
}

} // namespace Corvantis::Graphics
