// The physics step against Box2D 2.4 on the same scene: N boxes of 1 x 1, mass 1,
// elasticity 0, in a grid 40 wide with a spacing of 1.5, falling onto a static
// floor box, 600 steps of 1/60 s. Both worlds are built afresh for every
// iteration and stepped in turns, so both see the same machine load. Reported per
// step: our time, Box2D's (default iterations, 8 velocity and 3 position, sleeping
// allowed as by default) and their ratio; the growth of our step from 1,000 to
// 4,000 bodies is reported beside the growth of n log n and of the contacts.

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
    explicit Box2DWorld(int count) : world(b2Vec2(0.0f, Gravity))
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
        fixture.friction = 0.0f; // our engine has none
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

double microsecondsPerStep(Clock::duration total, benchmark::IterationCount iterations)
{
    return std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(iterations * Steps);
}

void StepAgainstBox2D(benchmark::State& state)
{
    quiet();
    const int count = static_cast<int>(state.range(0));
    Clock::duration ours{};
    Clock::duration theirs{};
    long ourContacts = 0;
    long theirContacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OurWorld our(count);
        Box2DWorld box2d(count);
        state.ResumeTiming();
        for (int step = 0; step < Steps; ++step) {
            const auto start = Clock::now();
            our.Step();
            const auto middle = Clock::now();
            box2d.Step();
            theirs += Clock::now() - middle;
            ours += middle - start;
        }
        ourContacts += our.contacts;
        theirContacts += box2d.contacts;
    }
    const double steps = static_cast<double>(state.iterations() * Steps);
    state.counters["ours_us"] = microsecondsPerStep(ours, state.iterations());
    state.counters["box2d_us"] = microsecondsPerStep(theirs, state.iterations());
    state.counters["ratio"] = state.counters["ours_us"] / state.counters["box2d_us"];
    state.counters["our_contacts"] = static_cast<double>(ourContacts) / steps;
    state.counters["box2d_contacts"] = static_cast<double>(theirContacts) / steps;
}

// Our step at 1,000 and at 4,000 bodies in turns.
void GrowthFrom1000To4000(benchmark::State& state)
{
    quiet();
    Clock::duration small{};
    Clock::duration large{};
    long smallContacts = 0;
    long largeContacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OurWorld thousand(1000);
        OurWorld fourThousand(4000);
        state.ResumeTiming();
        for (int step = 0; step < Steps; ++step) {
            const auto start = Clock::now();
            thousand.Step();
            const auto middle = Clock::now();
            fourThousand.Step();
            large += Clock::now() - middle;
            small += middle - start;
        }
        smallContacts += thousand.contacts;
        largeContacts += fourThousand.contacts;
    }
    const double n = 1000.0;
    state.counters["us_1000"] = microsecondsPerStep(small, state.iterations());
    state.counters["us_4000"] = microsecondsPerStep(large, state.iterations());
    state.counters["growth"] = state.counters["us_4000"] / state.counters["us_1000"];
    state.counters["nlogn_growth"] = (4.0 * n * std::log(4.0 * n)) / (n * std::log(n));
    state.counters["contacts_growth"] = static_cast<double>(largeContacts) / static_cast<double>(smallContacts);
}

} // namespace

BENCHMARK(StepAgainstBox2D)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GrowthFrom1000To4000)->Iterations(3)->Unit(benchmark::kMillisecond);
