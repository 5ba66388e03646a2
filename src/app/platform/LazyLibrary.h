#pragma once

#include <cstddef>
#include <mutex>
#include <string_view>

namespace Corvantis::Platform {

// A shared library the editor calls by its ordinary function names but does not
// load at start: loading it (and what it pulls in) would delay the first frame,
// which does not need it. The build generates, for each function the code calls,
// a trampoline of the same name that jumps through a slot; every slot starts at a
// thunk that calls Resolve, so the first call of any of the library's functions
// loads it and later calls cost one indirect jump. Generated code owns the slots
// and constructs one LazyLibrary per library at compile time.
class LazyLibrary {
public:
    // names[i] is the function slots[i] is to point at; both hold count entries
    // and outlive the object.
    constexpr LazyLibrary(const char* soname, const char* const* names, void** slots, std::size_t count)
        : soname(soname), names(names), slots(slots), count(count)
    {
    }

    // Loads the library by its soname and points every slot at its function, once
    // per process; a caller on another thread meanwhile waits for that load. The
    // library is a dependency of the installed editor, as it was when the loader
    // mapped it at start: one that cannot be loaded, or lacks a function, is a
    // critical log line naming it with the loader's reason, and the process aborts.
    void Resolve();

private:
    void load();
    [[noreturn]] void fail(std::string_view what, const char* reason) const;

    const char* soname;
    const char* const* names;
    void** slots;
    std::size_t count;
    std::once_flag loaded;
};

} // namespace Corvantis::Platform
