#pragma once

#include "support/PresentedFrames.h"

// The bundled sample project's scene "Main" as the editor's views draw it: its
// sprites are the only things on screen in their colours (the player's blue, the
// walker's pink and the crates' brown, each the main colour of its texture).
namespace SampleSprites {

// Whether the picture shows every one of those sprites, each over at least a few
// dozen pixels of its colour.
bool Shown(const PresentedFrames::Picture& picture);

} // namespace SampleSprites
