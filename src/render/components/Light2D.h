#pragma once

#include "render/WorldToScreen.h"
#include "scene/ecs/Component.h"
#include "scene/ecs/ComponentRegistration.h"

#include <glm/glm.hpp>

namespace Corvantis::ECS {

// A 2D point light at its entity's position. The active scene lists the first
// light of each root entity when it becomes active; every mesh is lit by the
// lights on that list (colour times intensity, full within the radius, fading out
// over the attenuation beyond it). Shows the shared light bulb icon where it
// stands. Main thread only.
class Light2D : public Component {
public:
    Light2D();

    // Colour, intensity, radius and attenuation as form rows. Typed values are kept
    // within each row's range, and a value that is not a number is refused.
    void DrawInspector(Entity* entity) override;
    // Follows the entity (its place in the world, also for a child entity) and
    // draws the icon there when a GL context is current.
    void Update(Entity* entity) override;
    // Takes the entity's place in the world as Update does (a loaded entity is
    // placed under its parent before its components load), so that a scene read
    // holds the place its first update would give. The icon's GL objects are made
    // on the first draw, not here, so that a scene loads without a GL context.
    void OnLoad(Entity* entity) override;
    nlohmann::json Serialize(Entity* entity) override;
    // Every key is required and every value a number (booleans read as 0 or 1);
    // anything else raises the JSON library's type error and changes nothing.
    using Component::Deserialize;
    void Deserialize(const ComponentData& data, Entity* entity) override;

    // The edit view's overlay of this light, on the current GUI window's draw list:
    // a yellow circle for the radius and a half-transparent magenta one for radius
    // plus attenuation, about the entity's position mapped through toScreen (a world
    // length L spans the screen distance between the points of (0, 0, 0) and
    // (L, 0, 0)). Nothing for an entity without a transform.
    void DrawGizmo(Entity* entity, const Graphics::WorldToScreen& toScreen) const;

    // The ranges of the inspector's rows.
    static constexpr float MaxIntensity = 512.0f;
    static constexpr float MaxRadius = 1024.0f;
    static constexpr float MaxAttenuation = 256.0f;

    glm::vec2 position{0.0f};
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float radius = 5.0f;
    float attenuation = 1.0f;
};

} // namespace Corvantis::ECS

namespace {
[[maybe_unused]] const bool light2DRegistered = Corvantis::ECS::registerComponent<Corvantis::ECS::Light2D>();
}
