#include "editor/Details.h"

#include "scene/Entity.h"

namespace Corvantis::GUI {

void Details::Draw()
{
    if (target.expired())
        open = false;
}

void Details::SetTarget(const std::shared_ptr<Entity>& entity)
{
    target = entity;
    addComponentDialog.SetTarget(entity);
}

} // namespace Corvantis::GUI
