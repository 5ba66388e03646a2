#include "app/platform/LazyLibrary.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>

#include <dlfcn.h>

namespace Corvantis::Platform {

void LazyLibrary::Resolve()
{
    std::call_once(loaded, [this] { load(); });
}

void LazyLibrary::load()
{
    // Local: the library's names stay out of the global scope, so libraries loaded
    // later (the OpenGL driver's among them) do not search it. Now: a missing
    // dependency shows here, with the loader's reason, not at some later call.
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        fail("it cannot be loaded", ::dlerror());
    for (std::size_t i = 0; i < count; ++i) {
        ::dlerror();
        void* function = ::dlsym(handle, names[i]);
        if (function == nullptr) {
            const char* reason = ::dlerror();
            fail(fmt::format("it lacks the function {}", names[i]), reason != nullptr ? reason : "the symbol is null");
        }
        // Other threads jump through the slots without taking the once flag.
        std::atomic_ref<void*>(slots[i]).store(function, std::memory_order_release);
    }
}

void LazyLibrary::fail(std::string_view what, const char* reason) const
{
    spdlog::critical("The editor needs the library {} but {}: {}", soname, what,
                     reason != nullptr ? reason : "no reason given");
    spdlog::default_logger()->flush();
    std::abort();
}

} // namespace Corvantis::Platform
