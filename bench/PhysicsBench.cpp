// The physics step against Box2D 2.4 on the same scene: N boxes of 1 x 1, mass 1,
// elasticity 0, in a grid 40 wide with a spacing of 1.5, falling onto a static
// floor box, 600 steps of 1/60 s. Both worlds are built afresh for every
// iteration and stepped in turns, so both see the same machine load. Reported per
// step: our time, Box2D's (default iterations, 8 velocity and 3 position, sleeping
// allowed as by default) and their ratio (below 1: ours is faster); the growth of
// our step from 1,000 to 4,000 bodies is reported beside the growth of n log n and
// of the contacts.

#include "scene/Entity.h"
#include "scene/Scene.h"
#include "scene/ecs/ComponentRegistry.h"
#include "simulation/components/BoxCollider2D.h"
#include "simulation/components/Rigidbody2D.h"
#include "simulation/physics/Manifold.h"
#include "simulation/physics/PhysicsEngine2D.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Steps = 600;
constexpr int Columns = 40;
constexpr float Spacing = 1.5f;
constexpr float Dt = 1.0f / 60.0f;
constexpr float Gravity = -9.81f;
constexpr float FloorWidth = 70.0f;

using Clock = std::chrono::steady_clock;

glm::vec2 boxPosition(int index)
{
    const float x = (static_cast<float>(index % Columns) - (Columns - 1) / 2.0f) * Spacing;
    return {x, 2.0f + static_cast<float>(index / Columns) * Spacing};
}

// Root entities as the editor makes and loads them: Transform and Material Renderer,
// then the body and its collider, told they were loaded.
std::shared_ptr<Entity> makeBody(const glm::vec2& position, const glm::vec2& size, bool isStatic)
{
    auto entity = std::make_shared<Entity>("Body", true);
    auto& registry = Corvantis::ECS::ComponentRegistry::Get();
    entity->AddComponent(registry.Create("Rigidbody 2D", "body"));
    entity->AddComponent(registry.Create("Box Collider 2D", "collider"));
    entity->GetComponent<Corvantis::ECS::Rigidbody2D>()->isStatic = isStatic;
    entity->GetComponent<Corvantis::ECS::BoxCollider2D>()->size = size;
    entity->SetPosition(glm::vec3(position, 0.0f));
    for (const auto& component : entity->components) {
        component->OnLoad(entity.get());
        component->Update(entity.get());
    }
    return entity;
}

struct OurWorld {
    explicit OurWorld(int count)
    {
        roots.push_back(makeBody({0.0f, 0.0f}, {FloorWidth, 1.0f}, true));
        for (int i = 0; i < count; ++i)
            roots.push_back(makeBody(boxPosition(i), {1.0f, 1.0f}, false));
        engine.contactObserver = [this](const Corvantis::Physics::Manifold&) { ++contacts; };
    }
    void Step() { engine.Simulate(roots, Dt); }

    std::vector<std::shared_ptr<Entity>> roots;
    Corvantis::Physics::PhysicsEngine2D engine;
    long contacts = 0;
};

struct Box2DWorld {
    Box2DWorld(int count, float friction) : world(b2Vec2(0.0f, Gravity))
    {
        b2BodyDef floorDef;
        b2Body* floor = world.CreateBody(&floorDef);
        b2PolygonShape floorShape;
        floorShape.SetAsBox(FloorWidth / 2.0f, 0.5f);
        floor->CreateFixture(&floorShape, 0.0f);

        b2PolygonShape boxShape;
        boxShape.SetAsBox(0.5f, 0.5f);
        b2FixtureDef fixture;
        fixture.shape = &boxShape;
        fixture.density = 1.0f; // 1 x 1: mass 1
        fixture.restitution = 0.0f;
        fixture.friction = friction;
        for (int i = 0; i < count; ++i) {
            b2BodyDef bodyDef;
            bodyDef.type = b2_dynamicBody;
            const glm::vec2 position = boxPosition(i);
            bodyDef.position.Set(position.x, position.y);
            world.CreateBody(&bodyDef)->CreateFixture(&fixture);
        }
    }
    void Step()
    {
        world.Step(Dt, 8, 3);
        contacts += world.GetContactCount();
    }

    b2World world;
    long contacts = 0;
};

void quiet()
{
    static const bool once = (spdlog::set_level(spdlog::level::warn), true);
    (void)once;
}

// Two worlds built afresh for every iteration and stepped in turns, so that both
// see the same machine load: time per step and contacts per step of each.
struct InTurns {
    double firstUs = 0.0;
    double secondUs = 0.0;
    double firstContacts = 0.0;
    double secondContacts = 0.0;
};

template <typename MakeFirst, typename MakeSecond>
InTurns stepInTurns(benchmark::State& state, MakeFirst makeFirst, MakeSecond makeSecond)
{
    quiet();
    Clock::duration firstTime{};
    Clock::duration secondTime{};
    long firstContacts = 0;
    long secondContacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto first = makeFirst();
        auto second = makeSecond();
        state.ResumeTiming();
        for (int step = 0; step < Steps; ++step) {
            const auto start = Clock::now();
            first->Step();
            const auto middle = Clock::now();
            second->Step();
            secondTime += Clock::now() - middle;
            firstTime += middle - start;
        }
        firstContacts += first->contacts;
        secondContacts += second->contacts;
    }
    const double steps = static_cast<double>(state.iterations() * Steps);
    const auto perStep = [steps](Clock::duration total) {
        return std::chrono::duration<double, std::micro>(total).count() / steps;
    };
    return {perStep(firstTime), perStep(secondTime), static_cast<double>(firstContacts) / steps,
            static_cast<double>(secondContacts) / steps};
}

// Box2D without friction, as our bodies are (its stacks then collapse into heaps),
// and with its default friction of 0.2 (its stacks stand).
void StepAgainstBox2D(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const float friction = state.range(1) == 0 ? 0.0f : b2FixtureDef().friction;
    const InTurns result = stepInTurns(
        state, [count] { return std::make_unique<OurWorld>(count); },
        [count, friction] { return std::make_unique<Box2DWorld>(count, friction); });
    state.counters["ours_us"] = result.firstUs;
    state.counters["box2d_us"] = result.secondUs;
    state.counters["ratio"] = result.firstUs / result.secondUs;
    state.counters["our_contacts"] = result.firstContacts;
    state.counters["box2d_contacts"] = result.secondContacts;
}

// Our step at 1,000 and at 4,000 bodies, against the growth of n log n.
void GrowthFrom1000To4000(benchmark::State& state)
{
    const InTurns result = stepInTurns(
        state, [] { return std::make_unique<OurWorld>(1000); }, [] { return std::make_unique<OurWorld>(4000); });
    const double n = 1000.0;
    state.counters["us_1000"] = result.firstUs;
    state.counters["us_4000"] = result.secondUs;
    state.counters["growth"] = result.secondUs / result.firstUs;
    state.counters["nlogn_growth"] = (4.0 * n * std::log(4.0 * n)) / (n * std::log(n));
    state.counters["contacts_growth"] = result.secondContacts / result.firstContacts;
}

} // namespace

BENCHMARK(StepAgainstBox2D)
    ->ArgNames({"bodies", "box2d_friction"})
    ->Args({500, 0})
    ->Args({1000, 0})
    ->Args({2000, 0})
    ->Args({4000, 0})
    ->Args({1000, 1})
    ->Args({4000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(GrowthFrom1000To4000)->Iterations(3)->Unit(benchmark::kMillisecond);
