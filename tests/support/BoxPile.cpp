/*
 * Builds the pile the physics tests drop, extracts its box centres and judges how it ended. Make
 * puts the static floor at index 0 and the boxes after it, which is why CentresOf starts at 1.
 * Check uses only centres: it finds each box's depth in the floor and its deepest overlap with a
 * neighbour, using a sweep along x.
 */
#include "support/BoxPile.h"

#include "app/Utils.h"
#include "scene/Entity.h"
#include "scene/ecs/ComponentRegistry.h"
#include "simulation/components/BoxCollider2D.h"
#include "simulation/components/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

namespace BoxPile {

glm::vec2 StartOf(int index)
{
    // Columns are centred on x = 0: with 40 of them, index 0 lies at -19.5 * 1.5 = -29.25 and
    // index 39 at 29.25; index 40 starts the next row at y = 3.5.
    const float column = static_cast<float>(index % Columns) - (Columns - 1) / 2.0f;
    return {column * Spacing, 2.0f + static_cast<float>(index / Columns) * Spacing};
}

namespace {

// A root entity as the editor makes and loads it: Transform and Material Renderer,
// then the body and its collider, told they were loaded and updated once.
std::shared_ptr<Entity> makeBody(const glm::vec2& position, const glm::vec2& size, bool isStatic)
{
    auto entity = std::make_shared<Entity>("Body", true);
    auto& registry = Corvantis::ECS::ComponentRegistry::Get();
    // Components are created through the registry by their display names, the same path the editor
    // takes when adding them.
    entity->AddComponent(registry.Create("Rigidbody 2D", Utils::GenerateUUID()));
    entity->AddComponent(registry.Create("Box Collider 2D", Utils::GenerateUUID()));
    entity->GetComponent<Corvantis::ECS::Rigidbody2D>()->isStatic = isStatic;
    entity->GetComponent<Corvantis::ECS::BoxCollider2D>()->size = size;
    entity->SetPosition(glm::vec3(position, 0.0f));
    // Each component is loaded and then updated once, in the order it was added.
    for (const auto& component : entity->components) {
        component->OnLoad(entity.get());
        component->Update(entity.get());
    }
    return entity;
}

} // namespace

std::vector<std::shared_ptr<Entity>> Make(int count)
{
    std::vector<std::shared_ptr<Entity>> pile{makeBody({0.0f, 0.0f}, FloorSize, true)};
    for (int index = 0; index < count; ++index)
        pile.push_back(makeBody(StartOf(index), {1.0f, 1.0f}, false));
    return pile;
}

std::vector<glm::vec2> CentresOf(const std::vector<std::shared_ptr<Entity>>& pile)
{
    std::vector<glm::vec2> centres;
    // Index 0 is the floor Make put first, so it is left out.
    for (std::size_t index = 1; index < pile.size(); ++index)
        centres.emplace_back(pile[index]->GetPosition());
    return centres;
}

Outcome Check(const std::vector<glm::vec2>& centres, float tolerance)
{
    Outcome outcome;
    std::vector<float> deepest(centres.size(), 0.0f);
    std::vector<bool> overFloor(centres.size(), false);
    // Boxes by x, so that each is compared only with those less than a box wide
    // to its right; a box whose position is not a number is nowhere.
    std::vector<std::size_t> byX;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        // A non-finite centre joins no comparison, never counts as resting, and its depth stays 0.
        if (!std::isfinite(centres[i].x) || !std::isfinite(centres[i].y))
            continue;
        byX.push_back(i);
        overFloor[i] = std::abs(centres[i].x) <= FloorSize.x / 2.0f;
        if (overFloor[i])
            deepest[i] = std::max(0.0f, FloorTop - (centres[i].y - 0.5f));
    }
    std::sort(byX.begin(), byX.end(), [&](std::size_t a, std::size_t b) { return centres[a].x < centres[b].x; });
    for (std::size_t i = 0; i < byX.size(); ++i) {
        const glm::vec2& a = centres[byX[i]];
        // In x order, once the gap along x reaches a box width no later box can overlap this one,
        // so the inner loop stops there.
        for (std::size_t j = i + 1; j < byX.size() && centres[byX[j]].x - a.x < 1.0f; ++j) {
            const glm::vec2& b = centres[byX[j]];
            // For unit boxes the overlap on each axis is 1 less the distance between centres:
            // centres (0,1) and (0.2,1.9) overlap 0.8 on x and 0.1 on y, so 0.1.
            const float overlap = std::min(1.0f - std::abs(b.x - a.x), 1.0f - std::abs(b.y - a.y));
            if (overlap <= 0.0f)
                continue;
            deepest[byX[i]] = std::max(deepest[byX[i]], overlap);
            deepest[byX[j]] = std::max(deepest[byX[j]], overlap);
        }
    }
    for (std::size_t i = 0; i < centres.size(); ++i) {
        // A box rests only if it is over the floor and neither the floor nor any neighbour goes
        // into it deeper than the tolerance.
        if (overFloor[i] && deepest[i] <= tolerance)
            ++outcome.resting;
        outcome.deepest = std::max(outcome.deepest, deepest[i]);
    }
    return outcome;
}

} // namespace BoxPile
