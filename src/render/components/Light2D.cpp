#include "render/components/Light2D.h"

#include "scene/Entity.h"
#include "scene/ecs/JsonVectors.h"

namespace Corvantis::ECS {

Light2D::Light2D()
{
    name = "Light2D";
    description = "Adds a 2D light to the entity\nUses the Transform's position and scale, and will affect the "
                  "appearance of nearby entities. CURRENTLY ONLY A POINT LIGHT";
    categories = {"Lighting"};
}

void Light2D::DrawInspector(Entity*) {}

void Light2D::Update(Entity* entity)
{
    const glm::vec3 entityPosition = entity->GetPosition();
    position = glm::vec2(entityPosition.x, entityPosition.y);
}

void Light2D::OnLoad(Entity*) {}

nlohmann::json Light2D::Serialize(Entity*)
{
    return {{"attenuation", attenuation},
            {"color", {{"r", color.r}, {"g", color.g}, {"b", color.b}}},
            {"intensity", intensity},
            {"pos", Vec2ToJson(position)},
            {"radius", radius}};
}

void Light2D::Deserialize(nlohmann::json data, Entity*)
{
    attenuation = data["attenuation"].get<float>();
    auto& colour = data["color"];
    color = glm::vec3(colour["r"].get<float>(), colour["g"].get<float>(), colour["b"].get<float>());
    intensity = data["intensity"].get<float>();
    position = Vec2FromJson(data["pos"]);
    radius = data["radius"].get<float>();
}

} // namespace Corvantis::ECS
