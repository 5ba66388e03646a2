#include "render/components/MaterialRenderer.h"

namespace Corvantis::ECS {

MaterialRenderer::MaterialRenderer()
{
    name = "Material Renderer";
    description = "Adds a material renderer component\nAllows the assignment of albedo, normal, and other types of "
                  "texture maps to an entity.";
    categories = {"General"};
}

void MaterialRenderer::DrawInspector(Entity*) {}

void MaterialRenderer::Update(Entity*) {}

void MaterialRenderer::OnLoad(Entity*) {}

nlohmann::json MaterialRenderer::Serialize(Entity*) { return storedData; }

void MaterialRenderer::Deserialize(nlohmann::json data, Entity*)
{
    if (!data.is_object() || !data.contains("materialPath"))
        return;
    materialPath = data["materialPath"].get<std::string>();
    storedData = std::move(data);
}

} // namespace Corvantis::ECS
