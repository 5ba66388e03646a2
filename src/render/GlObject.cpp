/*
 * Creates and deletes OpenGL object names by kind, each through that kind's own GL call, and
 * reports every creation and every real deletion to ResourceChanges. Move assignment first
 * releases whatever this owner held, then takes the other's kind and name, leaving the source with
 * name 0 so that its later destructor deletes nothing.
 */
#include "render/GlObject.h"

#include "app/ResourceChanges.h"

#include <glad/gl.h>

#include <utility>

namespace Corvantis::Graphics {

GlObject& GlObject::operator=(GlObject&& other) noexcept
{
    if (this != &other) {
        Reset();
        kind = other.kind;
        // Zeroing the source is what stops the moved-from owner's Reset from deleting the object
        // this one now owns.
        name = std::exchange(other.name, 0);
    }
    return *this;
}

GlObject GlObject::Create(GlObjectKind kind)
{
    GLuint created = 0;
    switch (kind) {
    case GlObjectKind::Program: created = glCreateProgram(); break;
    case GlObjectKind::Texture: glGenTextures(1, &created); break;
    case GlObjectKind::Framebuffer: glGenFramebuffers(1, &created); break;
    case GlObjectKind::Renderbuffer: glGenRenderbuffers(1, &created); break;
    case GlObjectKind::VertexArray: glGenVertexArrays(1, &created); break;
    case GlObjectKind::Buffer: glGenBuffers(1, &created); break;
    }
    ResourceChanges::Note();
    return GlObject(kind, created);
}

void GlObject::Reset()
{
    // Name 0 owns nothing: no GL call and no change is noted.
    if (name == 0)
        return;
    // The name is cleared before the delete call, so a second Reset, or the destructor after one,
    // returns at once.
    const GLuint released = std::exchange(name, 0);
    ResourceChanges::Note();
    switch (kind) {
    case GlObjectKind::Program: glDeleteProgram(released); break;
    case GlObjectKind::Texture: glDeleteTextures(1, &released); break;
    case GlObjectKind::Framebuffer: glDeleteFramebuffers(1, &released); break;
    case GlObjectKind::Renderbuffer: glDeleteRenderbuffers(1, &released); break;
    case GlObjectKind::VertexArray: glDeleteVertexArrays(1, &released); break;
    case GlObjectKind::Buffer: glDeleteBuffers(1, &released); break;
    }
}

} // namespace Corvantis::Graphics
