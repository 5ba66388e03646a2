#include "app/gui/ConfigErrorDialog.h"

#include <utility>

namespace Corvantis::GUI {

void ConfigErrorDialog::Show(std::string failedFileName, std::string errorText, std::function<void()> recreateAction)
{
    fileName = std::move(failedFileName);
    error = std::move(errorText);
    recreate = std::move(recreateAction);
    open = true;
}

} // namespace Corvantis::GUI
