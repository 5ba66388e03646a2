#pragma once

#include <cstddef>

namespace Corvantis::Graphics {

// The fallback image ("res/textures/UVFallback.png", default sampling) as one
// texture shared by every mesh of the process: loaded on first use and kept until
// Clear. Holders never delete it. Main thread only, with the GL context current.
class FallbackTexture {
public:
    // The shared texture; 0 when the image could not be loaded, which was logged
    // once and is not tried again until Clear.
    static unsigned int Get();

    // How many times the image was loaded in this process.
    static std::size_t TimesLoaded();

    // Deletes the shared texture; called while the context still exists, before
    // it is destroyed.
    static void Clear();
};

} // namespace Corvantis::Graphics
