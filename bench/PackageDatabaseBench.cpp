// The package database: indexing a working copy of 1,000 small packages against
// the floor of walking the same folders and reading every description with plain
// calls, the two in turns in one loop so both see the same machine load and the
// same file cache ("vs_floor", goal: within 2), and searching the index of 10,000 packages
// against the budget of 1 ms a query ("vs_1ms", goal: below 1).
#include "app/Paths.h"
#include "packages/PackageDatabase.h"
#include "packages/PackageIndex.h"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using Corvantis::Packages::Package;
using Corvantis::Packages::PackageDatabase;
using Corvantis::Packages::PackageIndex;

namespace {

constexpr int IndexedPackages = 1000;
constexpr int Categories = 20;
constexpr int SearchedPackages = 10000;
const std::string RepositoryName = "bench";

const std::array<const char*, 16> Syllables{"spr", "ite",  "au", "dio", "til", "map",   "phy", "sics",
                                            "net", "work", "ui", "kit", "par", "ticle", "sha", "der"};

// A keyword made of three syllables picked by the number: 4,096 different ones.
std::string keyword(unsigned number)
{
    return std::string(Syllables[number % 16]) + Syllables[number / 16 % 16] + Syllables[number / 256 % 16];
}

// A settings folder in a temporary folder with a working copy of IndexedPackages
// packages; made once and removed at exit.
class Database {
public:
    Database()
    {
        std::string pattern = (fs::temp_directory_path() / "corvantis-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        temp = pattern;
        setenv("XDG_CONFIG_HOME", temp.c_str(), 1);
        if (!Paths::InitConfigDirectory(false))
            throw std::runtime_error("no settings folder");
        spdlog::set_level(spdlog::level::warn);
        root = PackageDatabase::Folder() / RepositoryName;
        for (int i = 0; i < IndexedPackages; ++i) {
            const fs::path folder =
                root / ("category" + std::to_string(i % Categories)) / ("package" + std::to_string(i));
            fs::create_directories(folder);
            const unsigned seed = static_cast<unsigned>(i) * 2654435761u;
            std::ofstream(folder / "info.json")
                << R"({"name": "package)" << i << R"(", "version": "1.0.)" << i % 7 << R"(", "keywords": [")"
                << keyword(seed % 4096) << R"(", ")" << keyword(seed / 4096 % 4096)
                << R"(", "2d"], "authors": ["Author )" << i % 13
                << R"(", "Second Author"], "description": "A small package for the benchmark."})";
            std::ofstream(folder / "README.md") << "# package" << i << "\n\nSome text.\n";
        }
    }
    ~Database()
    {
        std::error_code error;
        fs::remove_all(temp, error);
    }

    fs::path temp;
    fs::path root;
};

const Database& database()
{
    static const Database instance;
    return instance;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor: the same two levels of folders walked, every description read whole;
// the bytes read.
std::size_t plainWalkAndRead(const fs::path& root)
{
    std::array<char, 4096> buffer{};
    std::size_t bytes = 0;
    for (const fs::directory_entry& category : fs::directory_iterator(root)) {
        if (!category.is_directory() || category.path().filename() == ".git")
            continue;
        for (const fs::directory_entry& folder : fs::directory_iterator(category.path())) {
            if (!folder.is_directory())
                continue;
            if (std::FILE* file = std::fopen((folder.path() / "info.json").c_str(), "rb")) {
                bytes += std::fread(buffer.data(), 1, buffer.size(), file);
                std::fclose(file);
            }
        }
    }
    return bytes;
}

// The index build of one repository (scan, read and parse every description, fill
// the tables, write "index.json", copy the package list) and the floor, in turns.
void IndexWorkingCopy(benchmark::State& state)
{
    const fs::path root = database().root;
    PackageDatabase packages;
    double indexTotal = 0.0;
    double floorTotal = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainWalkAndRead(root));
        floorTotal += secondsSince(start);

        // As a refresh finds it: the update removed the old summary, the tables start empty.
        fs::remove(root / "index.json");
        {
            std::lock_guard lock(packages.databaseMutex);
            packages.index.Clear();
        }
        start = std::chrono::steady_clock::now();
        if (!packages.buildIndex(RepositoryName))
            state.SkipWithError("the index was not written");
        indexTotal += secondsSince(start);
    }
    if (packages.packageList.size() != IndexedPackages)
        state.SkipWithError("not every package was indexed");
    const double runs = static_cast<double>(state.iterations());
    state.counters["index_ms"] = indexTotal / runs * 1e3;
    state.counters["floor_ms"] = floorTotal / runs * 1e3;
    state.counters["vs_floor"] = indexTotal / floorTotal;
    state.SetItemsProcessed(state.iterations() * IndexedPackages);
}
BENCHMARK(IndexWorkingCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

const PackageIndex& searchedIndex()
{
    static const PackageIndex index = [] {
        PackageIndex built;
        std::vector<Package> found;
        for (unsigned i = 0; i < SearchedPackages; ++i) {
            const unsigned seed = i * 2654435761u;
            found.emplace_back("package" + std::to_string(i), "repo" + std::to_string(i % 3),
                               std::vector<std::string>{"Author " + std::to_string(i % 97)},
                               std::vector<std::string>{keyword(seed % 4096), keyword(seed / 4096 % 4096), "2d"},
                               "/db/repo/category/package" + std::to_string(i));
        }
        built.Merge(std::move(found));
        return built;
    }();
    return index;
}

// One query over the index of 10,000 packages, as the window runs it every frame.
void SearchIndex(benchmark::State& state, const char* query)
{
    const PackageIndex& index = searchedIndex();
    double total = 0.0;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<const Package*> result = index.Search(query);
        total += secondsSince(start);
        found = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["vs_1ms"] = mean / 1e-3;
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(SearchIndex, empty, "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SearchIndex, one_word, "audio")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SearchIndex, common_letter, "a")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SearchIndex, three_words, "sprite map shader")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SearchIndex, no_match, "zebra")->Unit(benchmark::kMicrosecond);

} // namespace
