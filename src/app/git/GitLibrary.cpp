#include "app/git/GitLibrary.h"

#include <git2.h>

#include <mutex>

namespace Corvantis::Git {

void GitLibrary::Init()
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { git_libgit2_init(); });
}

std::string GitLibrary::LastErrorMessage()
{
    const git_error* error = git_error_last();
    if (error == nullptr || error->message == nullptr)
        return "no details from the git library";
    return error->message;
}

} // namespace Corvantis::Git
