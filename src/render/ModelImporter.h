#pragma once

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
// Runs synchronously; thread-agnostic (no GL).
class ModelImporter {
public:
    // The importer's post-processing steps: tangent space, joined identical
    // vertices, triangulation, smooth normals and flipped winding. No flip of v:
    // textures are already loaded upside up for the importer's coordinates.
    static constexpr unsigned int PostProcessSteps = 0x100004B;

    // The geometry, or nothing with the reason in `error` (the file is missing or
    // not a regular file, the importer refused it, or it holds no triangle).
    static std::optional<ModelGeometry> Import(const std::filesystem::path& path, std::string& error);
};

} // namespace Corvantis::Graphics
