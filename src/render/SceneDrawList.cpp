/*
 * Submit sends each draw call into the innermost recording list, or straight to the GL when none
 * records. Recording swaps the static pointer and puts the outer list back when it is destroyed,
 * so scopes must end in reverse order.
 */
#include "render/SceneDrawList.h"

#include <utility>

namespace Corvantis::Graphics {

namespace {
SceneDrawList* recording = nullptr;
}

SceneDrawList::Recording::Recording(SceneDrawList& list) : outer(std::exchange(recording, &list)) {}

SceneDrawList::Recording::~Recording() { recording = outer; }

void SceneDrawList::Submit(Call call)
{
    if (recording != nullptr)
        recording->calls.push_back(std::move(call));
    else
        std::visit([](const auto& draw) { draw.Issue(); }, call);
}

void SceneDrawList::Issue() const
{
    for (const Call& call : calls)
        std::visit([](const auto& draw) { draw.Issue(); }, call);
}

} // namespace Corvantis::Graphics
