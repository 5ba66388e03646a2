#include "simulation/physics/PhysicsEngine2D.h"

#include "app/Application.h"
#include "app/Utils.h"
#include "scene/ecs/ComponentRegistry.h"
#include "simulation/components/Rigidbody2D.h"
#include "support/BoxPile.h"
#include "support/PhysicsBodies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Corvantis::Physics::Manifold;
using Corvantis::Physics::PhysicsEngine2D;
using PhysicsBodies::BodyOf;
using PhysicsBodies::Box;
using PhysicsBodies::Circle;
using PhysicsBodies::Options;
using PhysicsBodies::Point;
using Roots = std::vector<std::shared_ptr<Entity>>;

namespace {

constexpr float Dt = 1.0f / 60.0f;

// The engine with every contact it found recorded.
struct Recorder {
    Recorder()
    {
        engine.contactObserver = [this](const Manifold& contact) { contacts.push_back(contact); };
    }
    void Steps(const Roots& roots, int count = 1)
    {
        for (int i = 0; i < count; ++i)
            engine.Simulate(roots, Dt);
    }
    PhysicsEngine2D engine;
    std::vector<Manifold> contacts;
};

Options still() { return {.gravity = 0.0f}; }
Options moving(glm::vec2 velocity, float elasticity = 0.0f)
{
    return {.elasticity = elasticity, .gravity = 0.0f, .velocity = velocity};
}
Options fixed(float elasticity = 0.0f) { return {.isStatic = true, .elasticity = elasticity}; }

// Everything the step may change of an entity, compared bit for bit.
struct State {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec2 velocity;
    float angularVelocity;
    friend bool operator==(const State&, const State&) = default;
};

State stateOf(const Entity& entity)
{
    const auto& body = BodyOf(entity);
    return {entity.GetPosition(), entity.GetComponent<Corvantis::ECS::Transform>()->rotation, body.velocity,
            body.angularVelocity};
}

std::vector<State> statesOf(const Roots& roots)
{
    std::vector<State> states;
    for (const auto& entity : roots)
        states.push_back(stateOf(*entity));
    return states;
}

// A mixed scene: boxes and circles falling onto a floor and onto each other.
Roots mixedScene()
{
    Roots roots{Box({0, 0}, {30, 1}, fixed())};
    for (int i = 0; i < 40; ++i) {
        const glm::vec2 position(float(i % 8) * 1.3f - 5.0f + 0.1f * float(i % 3), 2.0f + float(i / 8) * 1.7f);
        if (i % 3 == 0)
            roots.push_back(Circle(position, 0.45f, {.elasticity = 0.3f}));
        else
            roots.push_back(Box(position, {1, 0.8f}, {.elasticity = 0.1f * float(i % 4)}));
    }
    return roots;
}

} // namespace

TEST(PhysicsEngine2D, OnlyPlayingAndSingleStepMoveTheActiveScene)
{
    Application& application = Application::Get();
    auto scene = std::make_shared<Scene>("Physics", Utils::GenerateUUID());
    const auto body = Box({0, 5}, {1, 1}, {.velocity = {1, 2}, .rotationDegrees = 30});
    body->SetPosition({0, 5, 3});
    BodyOf(*body).angularMomentum = 2.0f;
    scene->AddEntity(body);
    application.sceneManager.AddScene(scene);
    application.sceneManager.SetActiveScene(scene->GetUUID());

    for (const PlayState still : {Stopped, Paused}) {
        application.playState = still;
        const State before = stateOf(*body);
        application.physics.Step();
        EXPECT_EQ(stateOf(*body), before) << "play state " << still;
    }
    for (const PlayState running : {Playing, SingleStep}) {
        application.playState = running;
        const State before = stateOf(*body);
        application.physics.Step();
        EXPECT_NE(stateOf(*body).position, before.position) << "play state " << running;
        EXPECT_NE(stateOf(*body).velocity, before.velocity) << "play state " << running;
    }
}

TEST(PhysicsEngine2D, GravityComesBeforeTheMoveAndZIsFlattened)
{
    Recorder recorder;
    const auto body = Box({2, 10}, {1, 1});
    body->SetPosition({2, 10, 5});
    const auto resting = Box({-10, 10}, {1, 1}, fixed());
    resting->SetPosition({-10, 10, 5});
    recorder.Steps({body, resting});

    const float velocity = 0.0f + Dt * -9.81f;
    EXPECT_EQ(BodyOf(*body).velocity, glm::vec2(0.0f, velocity));
    EXPECT_NEAR(velocity, -9.81f / 60.0f, 1e-7f);
    EXPECT_EQ(body->GetPosition(), glm::vec3(2.0f, 10.0f + Dt * velocity, 0.0f));
    // A static body is never accelerated or moved, not even to z = 0.
    EXPECT_EQ(BodyOf(*resting).velocity, glm::vec2(0.0f));
    EXPECT_EQ(resting->GetPosition(), glm::vec3(-10, 10, 5));
    EXPECT_TRUE(recorder.contacts.empty());

    // A second step adds the same again.
    recorder.Steps({body, resting});
    EXPECT_EQ(BodyOf(*body).velocity.y, velocity + Dt * -9.81f);
}

TEST(PhysicsEngine2D, StaticBodiesKeepEverythingAndNeverContactEachOther)
{
    Recorder recorder;
    const auto wall = Box({0, 0}, {2, 2}, {.isStatic = true, .velocity = {3, 0}, .rotationDegrees = 10});
    const auto floor = Box({0.5f, 0}, {2, 2}, fixed());
    const State before = stateOf(*wall);
    recorder.Steps({wall, floor}, 10);
    EXPECT_EQ(stateOf(*wall), before);
    EXPECT_TRUE(recorder.contacts.empty());
    // They still are a candidate pair: only the narrow phase drops them.
    EXPECT_EQ(recorder.engine.FindCandidatePairs({wall, floor}).size(), 1u);
}

TEST(PhysicsEngine2D, OnlyRootsAndTheirFirstBodyAreSimulated)
{
    Recorder recorder;
    const auto parent = Point({0, 0}, {.isStatic = true});
    const auto child = Box({0, 3}, {1, 1});
    parent->AddChild(parent, child);

    const auto twoBodies = Point({5, 0});
    auto second = std::make_shared<Corvantis::ECS::Rigidbody2D>();
    second->velocity = {7, 7};
    twoBodies->components.push_back(second); // a second body, as only a hand-edited file can give

    recorder.Steps({parent, twoBodies});
    EXPECT_EQ(child->GetPosition(), glm::vec3(0, 3, 0));
    EXPECT_EQ(BodyOf(*child).velocity, glm::vec2(0.0f));
    EXPECT_EQ(BodyOf(*twoBodies).velocity.y, Dt * -9.81f);
    EXPECT_EQ(second->velocity, glm::vec2(7, 7));
}

TEST(PhysicsEngine2D, RootsWithoutTransformOrColliderTakeNoHarmfulPart)
{
    Recorder recorder;
    // A body without a Transform: skipped, neither accelerated nor paired.
    auto unplaced = std::make_shared<Entity>("Unplaced", false);
    auto body = std::make_shared<Corvantis::ECS::Rigidbody2D>();
    unplaced->AddComponent(body);
    // Two bodies without colliders at one point: a candidate pair, never a contact.
    const auto a = Point({1, 1}, still());
    const auto b = Point({1, 1}, still());
    // Boxes sharing only an edge: a candidate pair, no contact.
    const auto left = Box({-5, 0}, {1, 1}, still());
    const auto right = Box({-4, 0}, {1, 1}, still());
    const Roots roots{unplaced, a, b, left, right};

    EXPECT_EQ(recorder.engine.FindCandidatePairs(roots),
              (std::vector<std::pair<std::shared_ptr<Entity>, std::shared_ptr<Entity>>>{{a, b}, {left, right}}));
    recorder.Steps(roots);
    EXPECT_TRUE(recorder.contacts.empty());
    EXPECT_EQ(body->velocity, glm::vec2(0.0f));
}

// Resolution of one contact between a static floor (first) and a box (second)
// falling onto it, without gravity so that each row shows one rule alone.
TEST(PhysicsEngine2D, ContactResolutionFollowsItsRules)
{
    const struct {
        std::string name;
        float boxY;
        Options box;
        Options floor;
        float velocityAfter;
        float yAfter;
    } cases[] = {
        // Within the slop: the impulse stops the box, the position is not corrected.
        {"depth within the slop", 0.999f, moving({0, -0.3f}), fixed(), 0.0f, 0.999f - Dt * 0.3f},
        // Beyond it: everything past 0.01 is corrected at once.
        {"depth beyond the slop", 0.95f, still(), fixed(), 0.0f, 0.99f},
        // Moving apart along the normal: the velocity is kept.
        {"separating", 0.9f, moving({0, 1}), fixed(), 1.0f, 0.99f},
        // The smaller elasticity of the two counts, whichever body has it.
        {"restitution 0.2 of 0.2 and 0.8", 0.999f, moving({0, -1}, 0.2f), fixed(0.8f), 0.2f, 0.99f},
        {"restitution 0.2 of 0.8 and 0.2", 0.999f, moving({0, -1}, 0.8f), fixed(0.2f), 0.2f, 0.99f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        const auto floor = Box({0, 0}, {4, 1}, c.floor);
        const auto box = Box({0, c.boxY}, {1, 1}, c.box);
        recorder.Steps({floor, box});
        ASSERT_EQ(recorder.contacts.size(), 1u);
        EXPECT_EQ(recorder.contacts[0].first, floor);
        EXPECT_EQ(recorder.contacts[0].normal, glm::vec3(0, 1, 0));
        EXPECT_NEAR(BodyOf(*box).velocity.y, c.velocityAfter, 1e-6f);
        EXPECT_EQ(BodyOf(*box).velocity.x, 0.0f);
        EXPECT_NEAR(box->GetPosition().y, c.yAfter, 1e-6f);
    }
}

TEST(PhysicsEngine2D, BodiesAtRestRelativeToEachOtherOnlyGetPushedApart)
{
    Recorder recorder;
    const auto a = Box({0, 0}, {1, 1}, still());
    const auto b = Box({0.8f, 0}, {1, 1}, still());
    recorder.Steps({a, b});
    ASSERT_EQ(recorder.contacts.size(), 1u);
    EXPECT_EQ(BodyOf(*a).velocity, glm::vec2(0.0f)); // j = 0
    EXPECT_EQ(BodyOf(*b).velocity, glm::vec2(0.0f));
    // Depth 0.2, 0.19 corrected, half by each.
    EXPECT_NEAR(a->GetPosition().x, -0.095f, 1e-6f);
    EXPECT_NEAR(b->GetPosition().x, 0.895f, 1e-6f);
}

TEST(PhysicsEngine2D, ABoxPairedWithACircleKeepsTheNormalPointingFromFirstToSecond)
{
    Recorder recorder;
    const auto box = Box({0, 0}, {1, 1}, still());
    const auto ball = Circle({0, 1.4f}, 1, still());
    recorder.Steps({box, ball});
    ASSERT_EQ(recorder.contacts.size(), 1u);
    const Manifold& contact = recorder.contacts[0];
    EXPECT_EQ(contact.first, box);
    EXPECT_EQ(contact.second, ball);
    EXPECT_NEAR(contact.normal.x, 0.0f, 1e-6f);
    EXPECT_NEAR(contact.normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(contact.depth, 0.1f, 1e-6f);
    // Pushed apart along that normal.
    EXPECT_LT(box->GetPosition().y, 0.0f);
    EXPECT_GT(ball->GetPosition().y, 1.4f);
}

TEST(PhysicsEngine2D, ADroppedBoxComesToRestOnTheFloorAndStays)
{
    Recorder recorder;
    const auto box = Box({0, 5}, {1, 1});
    const auto floor = Box({0, 0}, {20, 1}, fixed());
    const Roots roots{box, floor};
    int landedAt = -1;
    for (int step = 0; step < 120 && landedAt < 0; ++step) {
        recorder.Steps(roots);
        if (!recorder.contacts.empty())
            landedAt = step;
    }
    ASSERT_GE(landedAt, 0);
    recorder.Steps(roots, 30);
    const float restingY = box->GetPosition().y;
    // The top of the floor is at 0.5; the box sinks into it by the slop.
    EXPECT_NEAR(restingY, 0.99f, 1e-4f);
    for (int step = 0; step < 600; ++step) {
        recorder.Steps(roots);
        ASSERT_NEAR(box->GetPosition().y, restingY, 1e-5f) << "step " << step;
        ASSERT_EQ(box->GetPosition().x, 0.0f);
        ASSERT_EQ(BodyOf(*box).velocity, glm::vec2(0.0f));
        ASSERT_EQ(BodyOf(*box).angularVelocity, 0.0f);
    }
    std::cout << "[ resting  ] y = " << restingY << "\n";
}

TEST(PhysicsEngine2D, TheSameScenePlayedTwiceEndsTheSame)
{
    Recorder first;
    Recorder second;
    const Roots a = mixedScene();
    const Roots b = mixedScene();
    first.Steps(a, 300);
    second.Steps(b, 300);
    EXPECT_EQ(statesOf(a), statesOf(b));
    EXPECT_GT(first.contacts.size(), 1000u);
    // Something did turn, so rotation is part of what was compared.
    bool turned = false;
    for (const auto& entity : a)
        turned |= BodyOf(*entity).angularVelocity != 0.0f;
    EXPECT_TRUE(turned);
}

// Contacts with a circle turn bodies; box/box contacts, tested without rotation,
// never do.
TEST(PhysicsEngine2D, ABallDroppedOnAPlanksEndTurnsItButBoxesNeverSpin)
{
    Recorder recorder;
    const auto plank = Box({0, 0}, {4, 0.5f}, still());
    const auto ball = Circle({1.5f, 1.2f}, 0.5f, moving({0, -3}));
    recorder.Steps({plank, ball}, 20);
    ASSERT_FALSE(recorder.contacts.empty());
    // The right end is pushed down: clockwise, a falling angle about Z.
    EXPECT_LT(BodyOf(*plank).angularVelocity, 0.0f);
    EXPECT_LT(plank->GetRotation().z, 0.0f);
    EXPECT_LT(BodyOf(*plank).velocity.y, 0.0f);
    EXPECT_GT(BodyOf(*ball).velocity.y, -3.0f);

    // A box resting across a ledge, its centre beyond the edge: no turn for ten
    // seconds of contacts.
    Recorder ledge;
    const auto shelf = Box({0, 0}, {4, 1}, fixed());
    const auto box = Box({2.3f, 1.0f}, {1, 1});
    ledge.Steps({shelf, box}, 600);
    EXPECT_GT(ledge.contacts.size(), 500u);
    EXPECT_EQ(BodyOf(*box).angularVelocity, 0.0f);
    EXPECT_EQ(box->GetRotation().z, 0.0f);
    EXPECT_NEAR(box->GetPosition().y, 0.99f, 1e-4f);
}

TEST(PhysicsEngine2D, UnderivedOrNegativeMassesNeverReachTheResolver)
{
    // A new body (inverse mass and inertia -1, never derived) landing on a floor.
    const auto underived = [](Corvantis::ECS::Rigidbody2D& body) { body.inverseMass = body.inverseInertia = -1.0f; };
    Recorder recorder;
    const auto floor = Box({0, 0}, {4, 1}, fixed());
    const auto box = Box({0, 0.95f}, {1, 1}, moving({0, -1}));
    underived(BodyOf(*box));
    recorder.Steps({floor, box});
    EXPECT_EQ(BodyOf(*box).inverseMass, 1.0f);
    EXPECT_NEAR(BodyOf(*box).inverseInertia, 6.0f, 1e-5f);
    EXPECT_EQ(BodyOf(*box).velocity, glm::vec2(0.0f));
    EXPECT_NEAR(box->GetPosition().y, 0.99f, 1e-6f);

    // A negative mass from a hand-edited file gives inverse 0: never pushed.
    Recorder heavy;
    const auto other = Box({0, 0.95f}, {1, 1}, moving({0, -1}));
    BodyOf(*other).mass = -2.0f;
    underived(BodyOf(*other));
    heavy.Steps({Box({0, 0}, {4, 1}, fixed()), other});
    EXPECT_EQ(BodyOf(*other).inverseMass, 0.0f);
    EXPECT_EQ(BodyOf(*other).velocity, glm::vec2(0, -1));
}

namespace {

// Where each body of a scene stands after a step: x, y and the angle about Z in
// degrees.
using Placement = std::vector<glm::vec3>;

Placement placementOf(const Roots& roots)
{
    Placement placement;
    for (const auto& entity : roots)
        placement.emplace_back(glm::vec2(entity->GetPosition()), entity->GetRotation().z);
    return placement;
}

struct Checkpoint {
    int step;
    Placement placement;
};

} // namespace

// Ordinary scenes keep the positions the single pass gives them, step for step:
// whatever the step does for piles must leave these alone.
TEST(PhysicsEngine2D, OrdinaryScenesMoveExactlyAsTheSinglePassMovesThem)
{
    const struct {
        std::string name;
        std::function<Roots()> scene;
        std::vector<Checkpoint> checkpoints;
    } cases[] = {
        {"a single box dropped onto the floor",
         [] {
             return Roots{Box({0, 0}, {40, 1}, fixed()), Box({0.3f, 3}, {1, 1})};
         },
         {{1, {{0, 0, 0}, {0.300000012, 2.99727511, 0}}},
          {10, {{0, 0, 0}, {0.300000012, 2.85012531, 0}}},
          {30, {{0, 0, 0}, {0.300000012, 1.73287463, 0}}},
          {60, {{0, 0, 0}, {0.300000012, 0.99000001, 0}}},
          {120, {{0, 0, 0}, {0.300000012, 0.99000001, 0}}},
          {240, {{0, 0, 0}, {0.300000012, 0.99000001, 0}}},
          {600, {{0, 0, 0}, {0.300000012, 0.99000001, 0}}}}},
        {"a stack of three boxes",
         [] {
             return Roots{Box({0, 0}, {40, 1}, fixed()), Box({0, 1.2f}, {1, 1}), Box({0.1f, 2.4f}, {1, 1}),
                          Box({-0.1f, 3.6f}, {1, 1})};
         },
         {{1, {{0, 0, 0}, {0, 1.19727504, 0}, {0.100000001, 2.39727521, 0}, {-0.100000001, 3.59727502, 0}}},
          {10, {{0, 0, 0}, {0, 1.05012476, 0}, {0.100000001, 2.25012541, 0}, {-0.100000001, 3.45012522, 0}}},
          {30, {{0, 0, 0}, {0, 0.963918686, 0}, {0.100000001, 1.89035034, 0}, {-0.100000001, 2.85426903, 0}}},
          {60, {{0, 0, 0}, {0, 0.968066931, 0}, {0.100000001, 1.91676462, 0}, {-0.100000001, 2.88483143, 0}}},
          {120, {{0, 0, 0}, {0, 0.968199909, 0}, {0.100000001, 1.91732442, 0}, {-0.100000001, 2.88552427, 0}}},
          {240, {{0, 0, 0}, {0, 0.96819979, 0}, {0.100000001, 1.91732442, 0}, {-0.100000001, 2.88552427, 0}}},
          {600, {{0, 0, 0}, {0, 0.96819979, 0}, {0.100000001, 1.91732442, 0}, {-0.100000001, 2.88552427, 0}}}}},
        {"boxes meeting head-on",
         [] {
             return Roots{Box({-2, 0}, {1, 1}, moving({3, 0}, 0.5f)), Box({2, 0.2f}, {1, 1.2f}, moving({-1, 0}, 0.8f))};
         },
         {{1, {{-1.95000005, 0, 0}, {1.98333335, 0.200000003, 0}}},
          {10, {{-1.50000048, 0, 0}, {1.83333349, 0.200000003, 0}}},
          {30, {{-0.500000834, 0, 0}, {1.50000048, 0.200000003, 0}}},
          {60, {{0.271666676, 0, 0}, {1.72833288, 0.200000003, 0}}},
          {120, {{0.271666676, 0, 0}, {3.72833109, 0.200000003, 0}}},
          {240, {{0.271666676, 0, 0}, {7.72832727, 0.200000003, 0}}},
          {600, {{0.271666676, 0, 0}, {19.7283764, 0.200000003, 0}}}}},
        {"circles meeting head-on",
         [] {
             return Roots{Circle({-2, 0}, 0.5f, moving({3, 0}, 0.5f)), Circle({2, 0.3f}, 0.7f, moving({-1, 0}, 0.8f))};
         },
         {{1, {{-1.95000005, 0, 0}, {1.98333335, 0.300000012, 0}}},
          {10, {{-1.50000048, 0, 0}, {1.83333349, 0.300000012, 0}}},
          {30, {{-0.500000834, 0, 0}, {1.50000048, 0.300000012, 0}}},
          {60, {{0.197135627, -0.212522447, 2.80618133e-06}, {1.80286503, 0.512522459, -2.86345039e-06}}},
          {120, {{0.393578589, -0.954639614, 1.27103576e-05}, {3.60642529, 1.25464082, -1.29697555e-05}}},
          {240, {{0.786462367, -2.43888092, 3.25187175e-05}, {7.2135458, 2.7388823, -3.31823576e-05}}},
          {600, {{1.96512842, -6.89160538, 9.19438462e-05}, {18.0348129, 7.19160652, -9.38202356e-05}}}}},
        {"a ball dropped on a box",
         [] {
             return Roots{Box({0, 0}, {40, 1}, fixed()), Box({0, 1.1f}, {2, 1}), Circle({0.6f, 3}, 0.4f)};
         },
         {{1, {{0, 0, 0}, {0, 1.09727502, 0}, {0.600000024, 2.99727511, 0}}},
          {10, {{0, 0, 0}, {0, 0.99000001, 0}, {0.600000024, 2.85012531, 0}}},
          {30, {{0, 0, 0}, {-6.77818534e-05, 0.988294959, -2.27654719}, {0.600067794, 1.79349744, 0}}},
          {60, {{0, 0, 0}, {-0.301422834, 1.0071038, -139.317642}, {0.901422381, 0.889062107, 0.0198139437}}},
          {120, {{0, 0, 0}, {-1.85007787, 0.99000001, 84.8523331}, {2.45007753, 0.889999986, 4.74834013}}},
          {240, {{0, 0, 0}, {-4.93328762, 0.99000001, 174.899765}, {5.53328753, 0.889999986, 14.2615891}}},
          {600, {{0, 0, 0}, {-14.1828032, 0.99000001, 85.0421371}, {14.7827921, 0.889999986, 42.8014297}}}}},
        {"a box dropped on a ball",
         [] {
             return Roots{Box({0, 0}, {40, 1}, fixed()), Circle({0, 1.1f}, 0.5f), Box({0.2f, 3}, {1, 1})};
         },
         {{1, {{0, 0, 0}, {0, 1.09727502, 0}, {0.200000003, 2.99727511, 0}}},
          {10, {{0, 0, 0}, {0, 0.99000001, 0}, {0.200000003, 2.85012531, 0}}},
          {30, {{0, 0, 0}, {-0.00621226849, 0.978601694, -0.0346161835}, {0.206212282, 1.91352296, -9.09644318}}},
          {60, {{0, 0, 0}, {-0.464323103, 0.99000001, -3.78563786}, {0.664323092, 1.12414825, -92.3452301}}},
          {120, {{0, 0, 0}, {-1.44779968, 0.99000001, -12.0404367}, {1.64779973, 0.99000001, 118.427628}}},
          {240, {{0, 0, 0}, {-3.41475296, 0.99000001, -28.5501194}, {3.61475301, 0.99000001, 179.973724}}},
          {600, {{0, 0, 0}, {-9.31557465, 0.99000001, -78.0792313}, {9.51556873, 0.99000001, 4.61175919}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        const Roots roots = c.scene();
        int done = 0;
        for (const Checkpoint& checkpoint : c.checkpoints) {
            recorder.Steps(roots, checkpoint.step - done);
            done = checkpoint.step;
            const Placement placement = placementOf(roots);
            ASSERT_EQ(placement.size(), checkpoint.placement.size());
            for (std::size_t k = 0; k < placement.size(); ++k) {
                for (int axis = 0; axis < 3; ++axis) {
                    const float expected = checkpoint.placement[k][axis];
                    EXPECT_NEAR(placement[k][axis], expected, std::max(1e-5f, 1e-6f * std::abs(expected)))
                        << "body " << k << ", "
                        << "xya"[axis] << " after step " << checkpoint.step;
                }
            }
        }
    }
}

namespace {

// A column of bodies over a static floor whose top is at y = 0.5.
struct Column {
    std::string name;
    int height;
    std::function<std::shared_ptr<Entity>(glm::vec2)> body; // one body at a centre
    float bodyHeight;
    float gap; // between one body and the next, and under the lowest
    bool listedFromTheTop;
    float floorThickness = 1.0f;
    // How deep the bodies may lie in each other, and in the floor: a quarter of
    // the thinner shape's thickness when that is less.
    float allowed = PhysicsEngine2D::DeepestOverlap;
    float allowedInFloor = PhysicsEngine2D::DeepestOverlap;
};

Roots columnScene(const Column& column)
{
    Roots bodies;
    for (int k = 0; k < column.height; ++k) {
        const float bottom = 0.5f + column.gap + float(k) * (column.bodyHeight + column.gap);
        bodies.push_back(column.body({0.0f, bottom + column.bodyHeight / 2.0f}));
    }
    if (column.listedFromTheTop)
        std::reverse(bodies.begin(), bodies.end());
    Roots roots{Box({0, 0.5f - column.floorThickness / 2.0f}, {40, column.floorThickness}, fixed())};
    roots.insert(roots.end(), bodies.begin(), bodies.end());
    return roots;
}

} // namespace

// However tall, a column neither sinks into the floor nor into itself by more than
// it may, and comes to rest: the single pass alone lets a stack of eight pass
// through the floor.
TEST(PhysicsEngine2D, ColumnsOfAnyHeightRestOnTheFloorWithoutPassingThrough)
{
    const auto unitBox = [](glm::vec2 centre) { return Box(centre, {1, 1}); };
    const Column cases[] = {
        {"20 boxes stacked", 20, unitBox, 1.0f, 0.0f, false},
        {"20 boxes dropped, listed from the top", 20, unitBox, 1.0f, 0.5f, true},
        {"60 boxes dropped", 60, unitBox, 1.0f, 0.5f, false},
        {"20 balls stacked", 20, [](glm::vec2 centre) { return Circle(centre, 0.5f); }, 1.0f, 0.0f, false},
        {"12 flat boxes", 12,
         [](glm::vec2 centre) {
             return Box(centre, {2, 0.2f});
         },
         0.2f, 0.1f, false, 1.0f, 0.05f, 0.05f},
        {"20 boxes on a ledge 0.2 thick", 20, unitBox, 1.0f, 0.2f, false, 0.2f, PhysicsEngine2D::DeepestOverlap, 0.05f},
    };
    constexpr float Rounding = 1e-4f;
    for (const Column& column : cases) {
        SCOPED_TRACE(column.name);
        Recorder recorder;
        const Roots roots = columnScene(column);
        std::vector<float> landed;
        for (int step = 1; step <= 600; ++step) {
            recorder.Steps(roots);
            std::vector<float> heights;
            for (std::size_t k = 1; k < roots.size(); ++k) {
                ASSERT_EQ(roots[k]->GetPosition().x, 0.0f) << "step " << step;
                heights.push_back(roots[k]->GetPosition().y);
            }
            std::sort(heights.begin(), heights.end());
            ASSERT_GE(heights.front() - column.bodyHeight / 2.0f, 0.5f - column.allowedInFloor - Rounding)
                << "sunk into the floor at step " << step;
            for (std::size_t k = 1; k < heights.size(); ++k)
                ASSERT_GE(heights[k] - heights[k - 1], column.bodyHeight - column.allowed - Rounding)
                    << "bodies " << k - 1 << " and " << k << " from the bottom at step " << step;
            // At rest once the column has landed: over the last second no body
            // strays from where it was.
            if (step == 540)
                landed = heights;
            for (std::size_t k = 0; k < landed.size(); ++k)
                ASSERT_NEAR(heights[k], landed[k], 0.02f) << "body " << k << " at step " << step;
        }
    }
}

// The pile the benchmark drops: 40 columns of 25 boxes, each box kept over the
// floor and out of the others.
TEST(PhysicsEngine2D, ThePileOfAThousandBoxesKeepsEveryBoxOnTheFloor)
{
    const Roots pile = BoxPile::Make(1000);
    PhysicsEngine2D engine;
    for (int step = 1; step <= 600; ++step) {
        engine.Simulate(pile, Dt);
        const BoxPile::Outcome outcome =
            BoxPile::Check(BoxPile::CentresOf(pile), PhysicsEngine2D::DeepestOverlap + 1e-4f);
        ASSERT_EQ(outcome.resting, 1000) << "step " << step << ", deepest overlap " << outcome.deepest;
    }
}

// Bodies that no contact ties to a static one share every push, as in the single
// pass: three boxes squeezed together in mid-air come apart to the allowed depth
// without their centre of mass moving.
TEST(PhysicsEngine2D, AFloatingClusterSettlesAboutItsCentreOfMass)
{
    Recorder recorder;
    const Roots roots{Box({-0.6f, 0}, {1, 1}, still()), Box({0, 0}, {1, 1}, still()), Box({0.6f, 0}, {1, 1}, still())};
    recorder.Steps(roots, 10);
    float sum = 0.0f;
    for (const auto& entity : roots) {
        sum += entity->GetPosition().x;
        EXPECT_EQ(entity->GetPosition().y, 0.0f);
    }
    EXPECT_NEAR(sum, 0.0f, 1e-5f);
    for (std::size_t k = 1; k < roots.size(); ++k)
        EXPECT_GE(roots[k]->GetPosition().x - roots[k - 1]->GetPosition().x,
                  1.0f - PhysicsEngine2D::DeepestOverlap - 1e-4f);
}
