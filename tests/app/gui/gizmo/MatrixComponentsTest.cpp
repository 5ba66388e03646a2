/*
 * Checks that MatrixComponents::Decompose undoes a translate-rotate-scale composition and rejects
 * degenerate or non-finite matrices.
 */
#include "app/gui/gizmo/MatrixComponents.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <limits>

using Corvantis::GUI::Gizmo::MatrixComponents;

namespace {

// As the entity builds its model matrix: translation, the quaternion made from
// the Euler angles, scale.
glm::mat4 compose(const glm::vec3& position, const glm::vec3& degrees, const glm::vec3& scale)
{
    // In the order T * R * S, scale is applied first along the entity's own axes, then rotation,
    // then translation.
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(glm::quat(glm::radians(degrees))) *
        glm::scale(glm::mat4(1.0f), scale);
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MatrixComponents, GivesBackWhatTheMatrixWasBuiltFrom)
{
    // The last case has a negative x scale. Decompose must give the sign back on the scale and
    // leave the 45-degree turn unchanged.
    const struct {
        glm::vec3 position, degrees, scale;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},          {{3, -2, 0.5f}, {0, 0, 90}, {2, 2, 1}},
        {{-10, 4, 0}, {0, 0, -135}, {0.25f, 3, 1}}, {{1, 1, 1}, {20, -30, 40}, {1, 2, 3}},
        {{0, 5, 0}, {0, 0, 45}, {-2, 1, 1}},
    };
    for (const auto& c : cases) {
        const auto components = MatrixComponents::Decompose(compose(c.position, c.degrees, c.scale));
        ASSERT_TRUE(components);
        expectNear(components->translation, c.position, 1e-5f);
        expectNear(components->scale, c.scale, 1e-5f);
        // Angles get a looser tolerance, 1e-3 degrees, than translation and scale, at 1e-5.
        expectNear(components->rotationDegrees, c.degrees, 1e-3f);
    }
}

TEST(MatrixComponents, RefusesMatricesThatPlaceNothing)
{
    // A zero scale on one axis, the zero matrix, and a single NaN or infinite entry each yield no
    // components.
    EXPECT_FALSE(MatrixComponents::Decompose(compose({1, 2, 3}, {0, 0, 30}, {0, 1, 1})));
    EXPECT_FALSE(MatrixComponents::Decompose(glm::mat4(0.0f)));
    glm::mat4 notANumber(1.0f);
    notANumber[3].y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(MatrixComponents::Decompose(notANumber));
    glm::mat4 infinite(1.0f);
    infinite[1].y = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(MatrixComponents::Decompose(infinite));
}

} // namespace
