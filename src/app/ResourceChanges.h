#pragma once

#include <cstdint>

namespace Corvantis::Graphics {

// A count of the changes made to GL objects' contents: objects made or deleted,
// pixels or vertices uploaded, sampling changed. A scene image drawn when the
// count stood at some value is still right while it stands there and nothing
// else the draws read has changed, even when a deleted object's name has since
// been handed out again. Every place that changes what a texture, buffer, vertex
// array or framebuffer holds notes it. Any thread (the thumbnail loader uploads
// through a context of its own).
class ResourceChanges {
public:
    // Returns the count this change brought it to: a drawer that notes its own
    // change can tell whether anybody else's came in between.
    static std::uint64_t Note();
    static std::uint64_t Count();
};

} // namespace Corvantis::Graphics
