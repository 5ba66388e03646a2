#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <vector>

class Entity;

// The pile the physics benchmark and tests drop: boxes of 1 x 1 in rows of 40, 1.5
// apart, the lowest row at y = 2, above a static floor of 70 x 1 centred at the
// origin (its top at y = 0.5). The columns stand apart, so the boxes of a column
// fall straight onto each other: a pile of n boxes is 40 stacks of about n / 40.
namespace BoxPile {

constexpr int Columns = 40;
constexpr float Spacing = 1.5f;
constexpr glm::vec2 FloorSize{70.0f, 1.0f};
constexpr float FloorTop = FloorSize.y / 2.0f;

// Where box number `index` starts, the row filled first from left to right.
glm::vec2 StartOf(int index);

// The floor first, then `count` boxes of mass 1 and elasticity 0, each made as the
// editor makes a root entity (Transform, Material Renderer, body, box collider)
// and loaded.
std::vector<std::shared_ptr<Entity>> Make(int count);

// The centres of the boxes of a pile from Make, the floor left out.
std::vector<glm::vec2> CentresOf(const std::vector<std::shared_ptr<Entity>>& pile);

// How a pile of unturned 1 x 1 boxes ended. A box rests when its centre lies over
// the floor, it has sunk into the floor by no more than `tolerance`, and it
// overlaps no other box by more than `tolerance` (two boxes overlap by the smaller
// of their overlaps along x and y).
struct Outcome {
    int resting = 0;
    // The deepest any box lies in the floor (or below its top, when it fell
    // through) or in another box; 0 when none overlaps.
    float deepest = 0.0f;
};
Outcome Check(const std::vector<glm::vec2>& centres, float tolerance);

} // namespace BoxPile
