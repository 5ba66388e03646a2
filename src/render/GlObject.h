#pragma once

namespace Corvantis::Graphics {

// The kinds of OpenGL object a GlObject can own; each is made and deleted with
// its own calls.
enum class GlObjectKind { Program, Texture, Framebuffer, Renderbuffer, VertexArray, Buffer };

// Owns one OpenGL object name: the object is deleted when its owner goes, so a
// type holding GlObjects is move-only. Name 0 owns nothing. Objects are made,
// reset and released on the main thread while the context that made them (or
// one sharing with it) is current.
class GlObject {
public:
    GlObject() = default;
    // Takes ownership of an existing name.
    GlObject(GlObjectKind kind, unsigned int name) noexcept : kind(kind), name(name) {}
    ~GlObject() { Reset(); }

    GlObject(GlObject&& other) noexcept : kind(other.kind), name(other.name) { other.name = 0; }
    GlObject& operator=(GlObject&& other) noexcept;
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    // A new object of the kind (glGen* or glCreateProgram).
    static GlObject Create(GlObjectKind kind);

    unsigned int Name() const { return name; }
    // The name where the GL wants one (binding, attaching, drawing).
    operator unsigned int() const { return name; }

    // Deletes the object now; owns nothing afterwards.
    void Reset();

private:
    GlObjectKind kind = GlObjectKind::Texture;
    unsigned int name = 0;
};

} // namespace Corvantis::Graphics
