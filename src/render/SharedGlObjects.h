#pragma once

namespace Corvantis::Graphics {

// The GL objects made once and shared by every draw of the process: the shader
// programs, the fallback texture, the light icon and the images of documents.
// They belong to the context that was current when they were made, and their
// holders live as long as the process: nothing deletes them at exit, when no
// context may be current, and Release works at any time, also from the
// destructor of a static that owns the context.
class SharedGlObjects {
public:
    // Deletes them all; call while their context is still current, before it is
    // destroyed, so that a later context makes its own instead of using names
    // that no longer exist.
    static void Release();
};

} // namespace Corvantis::Graphics
