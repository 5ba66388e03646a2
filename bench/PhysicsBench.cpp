// The physics step against Box2D 2.4 on the same scene: N boxes of 1 x 1, mass 1,
// elasticity 0, in a grid 40 wide with a spacing of 1.5, falling onto a static
// floor box, 600 steps of 1/60 s (support/BoxPile.h). Our boxes are turned by no
// box contact and feel no friction, so Box2D's are made to do the same work: fixed
// rotation, friction 0, its default 8 velocity and 3 position iterations, and
// sleeping allowed as by default or not at all. Both worlds are built afresh for
// every iteration and stepped in turns, so both see the same machine load.
//
// Reported per step: our time and Box2D's; beside them, how many boxes each
// engine leaves resting on the floor (over it, sunk into it and into each other by
// no more than the overlap our step allows) and the deepest overlap it leaves. The
// ratio of the times (below 1: ours is faster) is reported only when both engines
// keep every box, since otherwise they did different work. The growth of our step
// from 1,000 to 4,000 bodies is reported beside the growth of n log n and of the
// contacts.

#include "scene/Entity.h"
#include "simulation/physics/Manifold.h"
#include "simulation/physics/PhysicsEngine2D.h"
#include "support/BoxPile.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int Steps = 600;
constexpr float Dt = 1.0f / 60.0f;
constexpr float Gravity = -9.81f;
// The overlap our step allows between unit boxes, and a little for rounding.
constexpr float Tolerance = Corvantis::Physics::PhysicsEngine2D::DeepestOverlap + 0.001f;

using Clock = std::chrono::steady_clock;

struct OurWorld {
    explicit OurWorld(int count) : roots(BoxPile::Make(count))
    {
        engine.contactObserver = [this](const Corvantis::Physics::Manifold&) { ++contacts; };
    }
    void Step() { engine.Simulate(roots, Dt); }
    BoxPile::Outcome Check() const { return BoxPile::Check(BoxPile::CentresOf(roots), Tolerance); }

    std::vector<std::shared_ptr<Entity>> roots;
    Corvantis::Physics::PhysicsEngine2D engine;
    long contacts = 0;
};

struct Box2DWorld {
    Box2DWorld(int count, bool sleeping) : world(b2Vec2(0.0f, Gravity))
    {
        world.SetAllowSleeping(sleeping);
        b2BodyDef floorDef;
        b2Body* floor = world.CreateBody(&floorDef);
        b2PolygonShape floorShape;
        floorShape.SetAsBox(BoxPile::FloorSize.x / 2.0f, BoxPile::FloorSize.y / 2.0f);
        b2FixtureDef floorFixture;
        floorFixture.shape = &floorShape;
        floorFixture.friction = 0.0f;
        floor->CreateFixture(&floorFixture);

        b2PolygonShape boxShape;
        boxShape.SetAsBox(0.5f, 0.5f);
        b2FixtureDef fixture;
        fixture.shape = &boxShape;
        fixture.density = 1.0f; // 1 x 1: mass 1
        fixture.restitution = 0.0f;
        fixture.friction = 0.0f;
        for (int i = 0; i < count; ++i) {
            b2BodyDef bodyDef;
            bodyDef.type = b2_dynamicBody;
            bodyDef.fixedRotation = true;
            const glm::vec2 position = BoxPile::StartOf(i);
            bodyDef.position.Set(position.x, position.y);
            boxes.push_back(world.CreateBody(&bodyDef));
            boxes.back()->CreateFixture(&fixture);
        }
    }
    void Step()
    {
        world.Step(Dt, 8, 3);
        contacts += world.GetContactCount();
    }
    BoxPile::Outcome Check() const
    {
        std::vector<glm::vec2> centres;
        for (const b2Body* box : boxes)
            centres.emplace_back(box->GetPosition().x, box->GetPosition().y);
        return BoxPile::Check(centres, Tolerance);
    }

    b2World world;
    std::vector<b2Body*> boxes;
    long contacts = 0;
};

void quiet()
{
    static const bool once = (spdlog::set_level(spdlog::level::warn), true);
    (void)once;
}

// Two worlds built afresh for every iteration and stepped in turns, so that both
// see the same machine load: time and contacts per step of each, and how the last
// iteration's worlds ended.
struct InTurns {
    double firstUs = 0.0;
    double secondUs = 0.0;
    double firstContacts = 0.0;
    double secondContacts = 0.0;
    BoxPile::Outcome firstEnd;
    BoxPile::Outcome secondEnd;
};

template <typename MakeFirst, typename MakeSecond>
InTurns stepInTurns(benchmark::State& state, MakeFirst makeFirst, MakeSecond makeSecond)
{
    quiet();
    Clock::duration firstTime{};
    Clock::duration secondTime{};
    long firstContacts = 0;
    long secondContacts = 0;
    InTurns result;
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
        state.PauseTiming();
        firstContacts += first->contacts;
        secondContacts += second->contacts;
        result.firstEnd = first->Check();
        result.secondEnd = second->Check();
        first.reset();
        second.reset();
        state.ResumeTiming();
    }
    const double steps = static_cast<double>(state.iterations() * Steps);
    const auto perStep = [steps](Clock::duration total) {
        return std::chrono::duration<double, std::micro>(total).count() / steps;
    };
    result.firstUs = perStep(firstTime);
    result.secondUs = perStep(secondTime);
    result.firstContacts = static_cast<double>(firstContacts) / steps;
    result.secondContacts = static_cast<double>(secondContacts) / steps;
    return result;
}

// Box2D with fixed rotation and without friction, as our bodies are, with
// sleeping allowed (box2d_sleeping 1) or not (0).
void StepAgainstBox2D(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool sleeping = state.range(1) != 0;
    const InTurns result = stepInTurns(
        state, [count] { return std::make_unique<OurWorld>(count); },
        [count, sleeping] { return std::make_unique<Box2DWorld>(count, sleeping); });
    state.counters["ours_us"] = result.firstUs;
    state.counters["box2d_us"] = result.secondUs;
    state.counters["ours_resting"] = result.firstEnd.resting;
    state.counters["box2d_resting"] = result.secondEnd.resting;
    state.counters["ours_deepest"] = result.firstEnd.deepest;
    state.counters["box2d_deepest"] = result.secondEnd.deepest;
    state.counters["ours_contacts"] = result.firstContacts;
    state.counters["box2d_contacts"] = result.secondContacts;
    if (result.firstEnd.resting == count && result.secondEnd.resting == count)
        state.counters["ratio"] = result.firstUs / result.secondUs;
    else
        state.SetLabel("not compared: a pile did not hold");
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

// One iteration a run and three runs, each reported with its mean, median, least
// and most.
void threeRuns(benchmark::internal::Benchmark* run)
{
    const auto least = [](const std::vector<double>& values) {
        return *std::min_element(values.begin(), values.end());
    };
    const auto most = [](const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); };
    run->Iterations(1)
        ->Repetitions(3)
        ->ComputeStatistics("min", least)
        ->ComputeStatistics("max", most)
        ->DisplayAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(StepAgainstBox2D)
    ->ArgNames({"bodies", "box2d_sleeping"})
    ->Args({500, 1})
    ->Args({1000, 1})
    ->Args({2000, 1})
    ->Args({4000, 1})
    ->Args({1000, 0})
    ->Args({4000, 0})
    ->Apply(threeRuns);
BENCHMARK(GrowthFrom1000To4000)->Apply(threeRuns);
