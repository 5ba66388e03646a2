#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Corvantis::Graphics {

// A model file's triangles in the entity mesh's layout: 8 floats per vertex
// (position, normal, texture coordinate) and 32-bit indices into them.
struct ModelGeometry {
    std::vector<float> vertices;
    std::vector<unsigned int> indices;
};

// Reads 3D model files (OBJ, FBX, COLLADA, 3DS, glTF) into one geometry. Every
// triangle mesh of the file is kept: the meshes are joined in node order (depth
// first), each one's indices offset past the vertices before it, and each placed
// by its node's accumulated transform, so a model of several parts shows them all
// where the file puts them. Normals the file lacks are generated (smooth); point
// and line meshes have no surface and are left out. Texture coordinates are taken
// from the first set as the importer gives them, v running up the image as in the
// editor's textures (loaded with their top row at v = 1), (0, 0) where there is none.
//
// Model files come from anywhere, and the model library trusts them: before it
// reads a file, the file must be a regular one within ModelFileBounds and declare
// no more than it holds; every file the library opens goes through
// ModelFileSystem; and the library checks the structure it read (indices within
// their meshes, counts that fit) before any post-processing step relies on it.
// Runs synchronously and may take long for a large model; thread-agnostic (no GL),
// one import per thread.
class ModelImporter {
public:
    // The importer's post-processing steps: validation of the imported data first,
    // then tangent space, joined identical vertices, triangulation, smooth normals
    // and flipped winding. No flip of v: textures are already loaded upside up for
    // the importer's coordinates.
    static constexpr unsigned int PostProcessSteps = 0x100044B;

    // The geometry, or nothing with the reason in `error` (the file is missing, not
    // a regular file, too large or declares more than it holds, the library refused
    // it, or it holds no triangle). Once `cancelled` (may be null) is set, the import
    // stops at the library's next read or step and fails as cancelled; a step
    // already under way runs to its end first. Files the model names that could not
    // be read are logged as warnings when the import succeeds without them.
    static std::optional<ModelGeometry> Import(const std::filesystem::path& path, std::string& error,
                                               const std::atomic<bool>* cancelled = nullptr);
};

} // namespace Corvantis::Graphics
