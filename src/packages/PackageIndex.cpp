#include "packages/PackageIndex.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

namespace Corvantis::Packages {

namespace {

bool isSeparator(char c)
{
    return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The query's words, split at white space.
std::vector<std::string_view> wordsOf(std::string_view query)
{
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < query.size()) {
        while (start < query.size() && isSeparator(query[start]))
            ++start;
        std::size_t end = start;
        while (end < query.size() && !isSeparator(query[end]))
            ++end;
        if (end > start)
            words.push_back(query.substr(start, end - start));
        start = end;
    }
    return words;
}

} // namespace

void PackageIndex::Clear()
{
    packages.clear();
    keywordIndex.clear();
    rebuildSearch();
}

void PackageIndex::Merge(std::vector<Package> found)
{
    for (Package& package : found) {
        for (const std::string& keyword : package.keywords)
            keywordIndex[keyword].push_back(package.name);
        package.marked = false;
        const std::string name = package.name;
        packages.insert_or_assign(name, std::move(package));
    }
    rebuildSearch();
}

std::vector<Package> PackageIndex::List() const
{
    std::vector<Package> list;
    list.reserve(packages.size());
    for (const auto& [name, package] : packages)
        list.push_back(package);
    return list;
}

nlohmann::json PackageIndex::ToJson() const
{
    nlohmann::json windows = nlohmann::json::object();
    for (const auto& [name, package] : packages)
        windows[name] = package;
    nlohmann::json index = nlohmann::json::object();
    for (const auto& [keyword, names] : keywordIndex)
        index[keyword] = names;
    return nlohmann::json{{"index", std::move(index)}, {"windows", std::move(windows)}};
}

void PackageIndex::rebuildSearch()
{
    ordered.clear();
    ordered.reserve(packages.size());
    std::unordered_map<std::string_view, std::uint32_t> positions;
    positions.reserve(packages.size());
    for (const auto& [name, package] : packages) {
        positions.emplace(name, static_cast<std::uint32_t>(ordered.size()));
        ordered.push_back(&package);
    }

    keywordText.clear();
    keywordStarts.clear();
    keywordPackages.clear();
    keywordStarts.reserve(keywordIndex.size() + 1);
    keywordPackages.reserve(keywordIndex.size());
    for (const auto& [keyword, names] : keywordIndex) {
        keywordStarts.push_back(keywordText.size());
        keywordText += keyword;
        keywordText += '\0';
        std::vector<std::uint32_t>& listed = keywordPackages.emplace_back();
        listed.reserve(names.size());
        for (const std::string& name : names)
            listed.push_back(positions.at(name));
    }
    keywordStarts.push_back(keywordText.size());
}

void PackageIndex::markMatches(std::string_view word, std::vector<char>& found) const
{
    const std::string_view text(keywordText);
    std::size_t at = text.find(word);
    while (at != std::string_view::npos) {
        // The keyword the match lies in; one match per keyword is enough.
        const auto next = std::upper_bound(keywordStarts.begin(), keywordStarts.end(), at);
        const std::size_t keyword = static_cast<std::size_t>(next - keywordStarts.begin()) - 1;
        for (const std::uint32_t position : keywordPackages[keyword])
            found[position] = 1;
        at = text.find(word, *next);
    }
}

std::vector<const Package*> PackageIndex::Search(std::string_view query) const
{
    const std::vector<std::string_view> words = wordsOf(query);
    if (words.empty())
        return ordered;

    std::vector<char> found(ordered.size(), 0);
    for (const std::string_view word : words)
        markMatches(word, found);

    std::vector<const Package*> result;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        if (found[i])
            result.push_back(ordered[i]);
    }
    return result;
}

} // namespace Corvantis::Packages
