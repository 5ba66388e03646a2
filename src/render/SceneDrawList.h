#pragma once

#include "render/Billboard.h"
#include "render/Mesh.h"
#include "render/tileset/TilemapBuffers.h"

#include <variant>
#include <vector>

namespace Corvantis::Graphics {

// The draws of one scene pass in the order they were asked for, each with every
// value it hands the GL. A scene view records its pass into a list before it
// draws anything, carries the list out, and keeps it: when the next pass records
// an equal list into the same image, while no GL object's contents changed in
// between (ResourceChanges), that image already shows what the pass would draw.
// Main thread only.
class SceneDrawList {
public:
    using Call = std::variant<Mesh::DrawCall, TilemapBuffers::DrawCall, Billboard::DrawCall>;

    // While one lives, the list records the draws asked for instead of their being
    // carried out. Scopes nest; the innermost list records.
    class Recording {
    public:
        explicit Recording(SceneDrawList& list);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

    private:
        SceneDrawList* outer;
    };

    // Where every scene draw goes: into the recording list, else carried out now.
    static void Submit(Call call);

    // Carries every draw out in order, into whatever framebuffer is bound.
    void Issue() const;
    std::size_t Size() const { return calls.size(); }
    // Equal lists draw the same pixels from the same GL objects.
    bool operator==(const SceneDrawList&) const = default;

private:
    std::vector<Call> calls;
};

} // namespace Corvantis::Graphics
