#include "app/git/FailureLog.h"

#include <spdlog/spdlog.h>

namespace Corvantis::Git {

void FailureLog::Error(const std::string& line)
{
    if (line == last)
        return;
    last = line;
    spdlog::error("{}", line);
}

} // namespace Corvantis::Git
