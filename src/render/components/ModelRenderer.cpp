#include "render/components/ModelRenderer.h"

#include "app/gui/components/FormTable.h"

#include <imgui.h>

namespace Corvantis::ECS {

ModelRenderer::ModelRenderer()
{
    name = "Model Renderer";
    description = "Loads and renders a 3D model using Assimp";
    categories = {"Rendering", "3D"};
}

// The stored model file; the model itself is not imported yet.
void ModelRenderer::DrawInspector(Entity*)
{
    using GUI::Components::ControlKind;
    using GUI::Components::FormEntry;
    GUI::Components::FormTable form;
    FormEntry& row = form.Add(FormEntry("Model File", &file).SetControl(ControlKind::FilePath));
    row.dialogTitle = "Choose Model";
    row.dialogFilter = ".obj,.fbx,.gltf,.glb,.dae,.3ds";
    form.Draw();
    ImGui::TextDisabled("The model is kept by name; the entity still draws its quad.");
}

void ModelRenderer::Update(Entity*) {}

void ModelRenderer::OnLoad(Entity*) {}

nlohmann::json ModelRenderer::Serialize(Entity*) { return {{"file", file}}; }

void ModelRenderer::Deserialize(nlohmann::json data, Entity*) { file = data["file"].get<std::string>(); }

} // namespace Corvantis::ECS
