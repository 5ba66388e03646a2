/*
 * Times one call of Utils::GenerateUUID per benchmark iteration.
 */
#include "app/Utils.h"

#include <benchmark/benchmark.h>

static void GenerateUUID(benchmark::State& state)
{
    // DoNotOptimize keeps each result, so the call is not dropped as unused.
    for (auto _ : state)
        benchmark::DoNotOptimize(Utils::GenerateUUID());
}
BENCHMARK(GenerateUUID);
