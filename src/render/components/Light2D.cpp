#include "render/components/Light2D.h"

#include "app/JsonField.h"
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
    attenuation = JsonField::Number<float>(data["attenuation"], "attenuation");
    auto& colour = data["color"];
    color =
        glm::vec3(JsonField::Number<float>(colour["r"], "color/r"), JsonField::Number<float>(colour["g"], "color/g"),
                  JsonField::Number<float>(colour["b"], "color/b"));
    intensity = JsonField::Number<float>(data["intensity"], "intensity");
    position = Vec2FromJson(data, "pos");
    radius = JsonField::Number<float>(data["radius"], "radius");
}

} // namespace Corvantis::ECS
