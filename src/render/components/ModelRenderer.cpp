/*
 * Implements the model renderer component. A chosen or deserialized model file is imported
 * asynchronously through the model loader, and the finished geometry replaces the entity's mesh.
 * OnLoad and Deserialize only mark an import as pending; the next Update starts it, and a later
 * Update takes the result. attempted holds the last path requested, so the same file is not
 * imported twice.
 */
#include "render/components/ModelRenderer.h"

#include "scene/Entity.h"
#include "scene/project/ProjectFilePath.h"

#include <imgui.h>
#include <spdlog/spdlog.h>
#include <string_view>

namespace Corvantis::ECS {

namespace {
// The tags the type is listed under.
constexpr std::string_view Categories[] = {"Rendering", "3D"};
} // namespace

ModelRenderer::ModelRenderer()
{
    name = "Model Renderer";
    description = "Loads and renders a 3D model using Assimp";
    categories = Categories;
}

// An import still running is cancelled when the component goes.
ModelRenderer::~ModelRenderer() { cancelImport(); }

void ModelRenderer::DrawInspector(Entity* entity)
{
    ImGui::TextUnformatted(name.c_str());
    if (file.empty())
        ImGui::TextDisabled("No model loaded: the entity shows its quad.");
    else
        ImGui::Text("Model: %s", file.c_str());
    if (ImGui::Button("Load Model"))
        dialog.Open(ChooseModelKey, "Choose 3D Model", ModelFilter, GUI::OwnedFileDialog::ProjectFolder());
    dialog.Display(ChooseModelKey, [this, entity](const std::string& chosen) {
        file = Project::ProjectFilePath::Stored(chosen);
        LoadModel(entity, file);
    });
}

void ModelRenderer::Update(Entity* entity)
{
    // An import is taken at the earliest by the Update after the one that started it.
    if (import != nullptr && import->Done())
        takeImport(entity);
    if (importPending) {
        importPending = false;
        // Checked again here because the dialog may have loaded the same file since the import was
        // marked.
        if (attempted != file)
            LoadModel(entity, file);
    }
}

void ModelRenderer::OnLoad(Entity*)
{
    // Without a file no import starts, and the entity keeps its quad.
    if (!file.empty())
        importBeforeDraw();
}

void ModelRenderer::importBeforeDraw()
{
    if (attempted != file)
        importPending = true;
}

nlohmann::json ModelRenderer::Serialize(Entity*) { return {{"file", file}}; }

void ModelRenderer::Deserialize(const ComponentData& data, Entity* entity)
{
    file = data["file"].String();
    // A null entity only sets the file; no import is marked.
    if (entity != nullptr)
        importBeforeDraw();
}

bool ModelRenderer::LoadModel(Entity* entity, const std::string& path)
{
    cancelImport();
    // Set even for an empty path, so attempted equals file and Update does not retry it.
    attempted = path;
    if (path.empty()) {
        spdlog::info("Model renderer of '{}' names no model file: the entity keeps its geometry", entity->name);
        return false;
    }
    import = Graphics::ModelLoader::Get().Request(Project::ProjectFilePath::Resolve(path));
    return true;
}

void ModelRenderer::takeImport(Entity* entity)
{
    // Moved out first, so a LoadModel or cancelImport that follows cannot touch the finished
    // import.
    const std::shared_ptr<Graphics::ModelLoader::Import> arrived = std::move(import);
    import.reset();
    const std::string path = attempted.value_or("");
    std::optional<Graphics::ModelGeometry>& geometry = arrived->Geometry();
    if (!geometry) {
        spdlog::error("Failed to load model {}, {}", path, arrived->Error());
        return;
    }
    spdlog::info("Loaded model {} into '{}': {} vertices, {} triangles", path, entity->name,
                 geometry->vertices.size() / 8, geometry->indices.size() / 3);
    entity->mesh.ReplaceGeometry(std::move(geometry->vertices), std::move(geometry->indices));
    // Reset after the move, so the import no longer holds the emptied geometry.
    geometry.reset();
}

void ModelRenderer::cancelImport()
{
    if (import != nullptr)
        import->Cancel();
    import.reset();
}

} // namespace Corvantis::ECS
