#include "editor/AddComponentDialog.h"

namespace Corvantis::GUI {

void AddComponentDialog::Draw() {}

} // namespace Corvantis::GUI
