#pragma once

#include <filesystem>

// A project's scene and entity files as a person might write them by hand: what
// the editor reads but would write otherwise.
namespace HandWrittenScenes {

// Rewrites a copy of the bundled sample's files (the project file and every JSON
// file below the folder) by hand, with a tile list longer than its grid, a
// material and an animation driver named by a path out of the project, and a
// light and a body whose stored values the editor derives again from the rest
// (the light's place from its transform, the inverse mass from the mass).
void WriteScenesByHand(const std::filesystem::path& project);

} // namespace HandWrittenScenes
