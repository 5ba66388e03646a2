#include "support/MappedLibraries.h"

#include <algorithm>
#include <fstream>

std::vector<std::string> MappedLibraries(pid_t pid, const std::vector<std::string>& sonames)
{
    // A mapped file's line ends with its path.
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::vector<std::string> files;
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.rfind('/');
        if (slash != std::string::npos)
            files.push_back(line.substr(slash + 1));
    }
    // The file behind a soname is named after it plus its full version
    // (libzip.so.4 -> libzip.so.4.0).
    std::vector<std::string> mapped;
    for (const std::string& soname : sonames) {
        if (std::any_of(files.begin(), files.end(), [&](const std::string& file) { return file.starts_with(soname); }))
            mapped.push_back(soname);
    }
    return mapped;
}

std::vector<std::string> MappedLazyLibraries(pid_t pid)
{
    return MappedLibraries(pid, {LazyLibrarySonames.begin(), LazyLibrarySonames.end()});
}
