#include "render/components/ModelRenderer.h"

namespace Corvantis::ECS {

ModelRenderer::ModelRenderer()
{
    name = "Model Renderer";
    description = "Loads and renders a 3D model using Assimp";
    categories = {"Rendering", "3D"};
}

void ModelRenderer::DrawInspector(Entity*) {}

void ModelRenderer::Update(Entity*) {}

void ModelRenderer::OnLoad(Entity*) {}

nlohmann::json ModelRenderer::Serialize(Entity*) { return {{"file", file}}; }

void ModelRenderer::Deserialize(nlohmann::json data, Entity*) { file = data["file"].get<std::string>(); }

} // namespace Corvantis::ECS
