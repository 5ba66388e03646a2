/*
 * Keeps one current node editor Context in a function-local static owner: Create replaces it,
 * Destroy resets it, and Current hands out a non-owning pointer.
 */
#include "app/gui/nodes/Context.h"

#include <memory>

namespace Corvantis::GUI::Nodes {

namespace {

std::unique_ptr<Context>& current()
{
    static std::unique_ptr<Context> context;
    return context;
}

} // namespace

Context& Context::Create()
{
    current() = std::make_unique<Context>();
    return *current();
}

void Context::Destroy() { current().reset(); }

Context* Context::Current() { return current().get(); }

} // namespace Corvantis::GUI::Nodes
