/*
 * A single relaxed atomic counter. Note increments it and returns the new value, and Count reads
 * it. Relaxed order keeps no other memory in step.
 */
#include "app/ResourceChanges.h"

#include <atomic>

namespace Corvantis::Graphics {

namespace {
std::atomic<std::uint64_t> changes{0};
}

std::uint64_t ResourceChanges::Note() { return changes.fetch_add(1, std::memory_order_relaxed) + 1; }

std::uint64_t ResourceChanges::Count() { return changes.load(std::memory_order_relaxed); }

} // namespace Corvantis::Graphics
