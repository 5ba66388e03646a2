/*
 * Strokes a shape's world outline as one closed polyline in the current GUI window, each point
 * mapped by toScreen, and reads a rotation's angle about Z.
 */
#include "simulation/physics/ShapeData2D.h"

#include <glm/gtc/quaternion.hpp>

namespace Corvantis::Physics {

void ShapeData2D::strokeOutline(const std::vector<glm::vec3>& points, const WorldToScreen& toScreen, ImU32 colour,
                                float thickness)
{
    std::vector<ImVec2> screen;
    screen.reserve(points.size());
    for (const glm::vec3& point : points)
        screen.push_back(toScreen(point));
    // ImDrawFlags_Closed joins the last point to the first.
    ImGui::GetWindowDrawList()->AddPolyline(screen.data(), static_cast<int>(screen.size()), ImGui::GetColorU32(colour),
                                            ImDrawFlags_Closed, thickness);
}

float AngleAboutZ(const glm::quat& rotation) { return glm::roll(rotation); }

} // namespace Corvantis::Physics
