/*
 * Turns a model file into one ModelGeometry. Import opens and checks the file itself, then hands
 * the opened file to a ModelFileSystem so the library reads exactly that one. It runs the library
 * with fixed post-processing steps and cancellation hooks, then walks the node tree depth first
 * and appends each triangle mesh under its accumulated transform. Refusals the file system noted
 * are added to the error on failure and logged as warnings on success.
 */
#include "render/ModelImporter.h"

#include "app/platform/FileLimits.h"
#include "app/platform/RegularFile.h"
#include "render/ModelFileBounds.h"
#include "render/ModelFileSystem.h"

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <spdlog/spdlog.h>

#include <glm/glm.hpp>

#include <exception>
#include <memory>
#include <stdexcept>

namespace Corvantis::Graphics {

namespace {
// Keeps the header's numeric constant equal to the named library flags, so changing either one
// without the other stops the build.
static_assert(ModelImporter::PostProcessSteps ==
              static_cast<unsigned int>(aiProcess_ValidateDataStructure | aiProcess_CalcTangentSpace |
                                        aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
                                        aiProcess_GenSmoothNormals | aiProcess_FlipWindingOrder));

// Told of the import's progress between the library's reading and each of its
// steps: stops the import there once it is cancelled (the library reports the
// exception as its error).
class CancelAtProgress : public Assimp::ProgressHandler {
public:
    explicit CancelAtProgress(const std::atomic<bool>* cancelled) : cancelled(cancelled) {}
    // The library calls this between its stages. An exception thrown here unwinds out of ReadFile
    // and is caught in Import. It is only installed when the flag pointer is non-null, so the
    // pointer is not checked here.
    bool Update(float) override
    {
        if (cancelled->load(std::memory_order_relaxed))
            throw std::runtime_error("the import was cancelled");
        return true;
    }

private:
    const std::atomic<bool>* cancelled;
};

bool isCancelled(const std::atomic<bool>* cancelled)
{
    return cancelled != nullptr && cancelled->load(std::memory_order_relaxed);
}

// The model file opened and checked for the library, or null with the reason.
std::shared_ptr<Platform::RegularFile> openModel(const std::filesystem::path& path, std::string& error)
{
    auto file = std::make_shared<Platform::RegularFile>();
    if (!file->Open(path)) {
        error = file->Error();
        return nullptr;
    }
    // A file over the model limit fails here with TooLarge's message before ModelFileBounds::Check
    // runs.
    if (file->Size() > Platform::FileLimits::Model) {
        error = Platform::FileLimits::TooLarge(file->Size(), Platform::FileLimits::Model);
        return nullptr;
    }
    if (!ModelFileBounds::Check(*file, error))
        return nullptr;
    return file;
}

// Puts "; " only between entries: {"a", "b"} gives "a; b", and an empty list gives an empty
// string.
std::string joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts)
        all += (all.empty() ? "" : "; ") + text;
    return all;
}

// glm's constructor takes columns, so each group of four arguments is one assimp column, starting
// with a1, b1, c1, d1.
glm::mat4 toGlm(const aiMatrix4x4& m)
{
    // Assimp's matrices are row-major, glm's column-major.
    return glm::mat4(m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2, m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4, m.d4);
}

// Appends one mesh's triangles; faces that are not triangles (points and lines
// left in a mixed mesh) are skipped.
void appendMesh(const aiMesh& mesh, const glm::mat4& transform, ModelGeometry& geometry)
{
    if ((mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) == 0)
        return;
    // Index of this mesh's first vertex in the joined buffer. With 24 floats already there (3
    // vertices), base is 3, and a face (0, 1, 2) is stored as (3, 4, 5).
    const auto base = static_cast<unsigned int>(geometry.vertices.size() / 8);
    // Normals go through the inverse transpose of the upper 3x3, so they stay perpendicular to the
    // surface under non-uniform scale.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    const aiVector3D* uvs = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0] : nullptr;
    geometry.vertices.reserve(geometry.vertices.size() + static_cast<std::size_t>(mesh.mNumVertices) * 8);
    for (unsigned int v = 0; v < mesh.mNumVertices; ++v) {
        const aiVector3D& p = mesh.mVertices[v];
        const glm::vec3 position = glm::vec3(transform * glm::vec4(p.x, p.y, p.z, 1.0f));
        glm::vec3 normal(0.0f, 0.0f, 1.0f);
        if (mesh.HasNormals()) {
            const aiVector3D& n = mesh.mNormals[v];
            const glm::vec3 turned = normalMatrix * glm::vec3(n.x, n.y, n.z);
            // A zero-length normal keeps the (0, 0, 1) default instead of being normalized into
            // NaN.
            if (glm::dot(turned, turned) > 0.0f)
                normal = glm::normalize(turned);
        }
        const float u = uvs != nullptr ? uvs[v].x : 0.0f;
        const float w = uvs != nullptr ? uvs[v].y : 0.0f;
        geometry.vertices.insert(geometry.vertices.end(),
                                 {position.x, position.y, position.z, normal.x, normal.y, normal.z, u, w});
    }
    for (unsigned int f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        // Point and line faces in a mesh that also holds triangles are dropped. Their vertices
        // stay in the buffer, unreferenced.
        if (face.mNumIndices != 3)
            continue;
        for (unsigned int i = 0; i < 3; ++i)
            geometry.indices.push_back(base + face.mIndices[i]);
    }
}

// Each child gets parent * its own transform, so nested parts land in model space. A mesh index
// past the scene's list, or a null mesh, is skipped.
void appendNode(const aiScene& scene, const aiNode& node, const glm::mat4& parent, ModelGeometry& geometry)
{
    const glm::mat4 transform = parent * toGlm(node.mTransformation);
    for (unsigned int i = 0; i < node.mNumMeshes; ++i) {
        const unsigned int index = node.mMeshes[i];
        if (index < scene.mNumMeshes && scene.mMeshes[index] != nullptr)
            appendMesh(*scene.mMeshes[index], transform, geometry);
    }
    for (unsigned int i = 0; i < node.mNumChildren; ++i)
        appendNode(scene, *node.mChildren[i], transform, geometry);
}
} // namespace

std::optional<ModelGeometry> ModelImporter::Import(const std::filesystem::path& path, std::string& error,
                                                   const std::atomic<bool>* cancelled)
{
    if (path.empty()) {
        error = "no model file given";
        return std::nullopt;
    }
    std::shared_ptr<Platform::RegularFile> file = openModel(path, error);
    if (file == nullptr)
        return std::nullopt;
    Assimp::Importer importer;
    // The importer owns both handlers from here on.
    auto* files = new ModelFileSystem(cancelled);
    // Registered under the same string later passed to ReadFile, so the library's open of the
    // model returns this already checked file.
    files->Provide(path.string(), std::move(file));
    importer.SetIOHandler(files);
    if (cancelled != nullptr)
        importer.SetProgressHandler(new CancelAtProgress(cancelled));
    const aiScene* scene = nullptr;
    try {
        scene = importer.ReadFile(path.string(), PostProcessSteps);
        error = scene == nullptr ? importer.GetErrorString() : "";
    } catch (const std::exception& exception) {
        scene = nullptr;
        error = exception.what();
    }
    // Checked before the scene, so a cancellation is reported as cancelled rather than as the
    // exception text the cancel produced.
    if (isCancelled(cancelled)) {
        error = "the import was cancelled";
        return std::nullopt;
    }
    if (scene == nullptr || scene->mRootNode == nullptr) {
        if (!files->Refusals().empty())
            error += (error.empty() ? "" : "; ") + joined(files->Refusals());
        return std::nullopt;
    }
    for (const std::string& refusal : files->Refusals())
        spdlog::warn("Model {} was imported without a file it names, {}", path.string(), refusal);
    ModelGeometry geometry;
    appendNode(*scene, *scene->mRootNode, glm::mat4(1.0f), geometry);
    if (geometry.indices.empty()) {
        error = "the file holds no triangles";
        return std::nullopt;
    }
    return geometry;
}

} // namespace Corvantis::Graphics
