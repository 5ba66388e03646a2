#include "app/platform/SoftwareRenderer.h"

#include "app/platform/DisplayAnswer.h"
#include "app/platform/GlxExtensions.h"

// Last: the X11 headers define macros (None, Status, ...) that clash with ordinary names.
#include <GL/glx.h>
#include <GL/glxext.h>

namespace Corvantis::Platform {

bool SoftwareRenderer::IsInUse()
{
    // The renderer of a run does not change: asked once (which loads the driver,
    // the dear part), then answered from memory.
    static DisplayAnswer answer(askRenderer);
    return answer.Get();
}

bool SoftwareRenderer::askRenderer(_XDisplay* display)
{
    unsigned int accelerated = 1;
    return GlxExtensions::QueryRenderer(display, GLX_RENDERER_ACCELERATED_MESA, &accelerated) && accelerated == 0;
}

} // namespace Corvantis::Platform
