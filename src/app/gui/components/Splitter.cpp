/*
 * Draws the shared division under this splitter's id, with the derived class drawing each pane.
 */
#include "app/gui/components/Splitter.h"

namespace Corvantis::GUI::Components {

void Splitter::Draw(float height)
{
    division.Draw(
        id, height, [this] { drawLeftPane(); }, [this] { drawRightPane(); });
}

} // namespace Corvantis::GUI::Components
