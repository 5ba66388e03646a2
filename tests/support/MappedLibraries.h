#pragma once

#include <sys/types.h>

#include <array>
#include <string>
#include <vector>

// Whether the build loads those libraries at first use: only x86-64 builds have the
// trampolines; elsewhere they are linked as usual.
#if defined(__x86_64__)
inline constexpr bool LazyLibrariesBuilt = true;
#else
inline constexpr bool LazyLibrariesBuilt = false;
#endif

// The libraries the editor loads the first time one of their functions is called
// (src/app/platform/LazyLibrary.h), by soname.
inline constexpr std::array LazyLibrarySonames{"libgit2.so.1.5", "libzip.so.4", "libmd4c.so.0", "libgio-2.0.so.0",
                                               "libgobject-2.0.so.0"};

// Those of the sonames, in their order, whose library the process has mapped now (read from its
// /proc/<pid>/maps, so it works for a child as for this process).
std::vector<std::string> MappedLibraries(pid_t pid, const std::vector<std::string>& sonames);

// The same over every lazily loaded library.
std::vector<std::string> MappedLazyLibraries(pid_t pid);
