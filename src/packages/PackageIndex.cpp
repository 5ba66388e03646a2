/*
 * Holds the indexed packages by name with their keyword lists. After every change it flattens them
 * into what Search walks: pointers in name order, all keywords joined into one zero-separated
 * text, each keyword's start offset and its package positions. Search finds each query word in the
 * joined text, maps each hit to its keyword by binary search, marks that keyword's packages and
 * collects the marked ones in name order. ToJsonText writes the index document by hand, with
 * keywords sorted.
 */
#include "packages/PackageIndex.h"

#include <algorithm>
#include <string_view>

namespace Corvantis::Packages {

namespace {

bool isSeparator(char c)
{
    // The zero byte counts as a separator, so no query word can hold the byte that ends each
    // keyword in keywordText and match across two keywords.
    return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The query's words, split at white space.
std::vector<std::string_view> wordsOf(std::string_view query)
{
    std::vector<std::string_view> words;
    std::size_t start = 0;
    // For "  ab c": start skips to 2 and end stops at 4, giving "ab", then "c" at 5; trailing
    // separators only move start to the end and add nothing.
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

// A JSON string: quotes, backslashes and control characters escaped.
void appendString(std::string& text, std::string_view value)
{
    static constexpr char Hex[] = "0123456789abcdef";
    text += '"';
    std::size_t plain = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        // Bytes from 0x20 up, other than quote and backslash, are copied in runs; bytes above 0x7f
        // pass through unchanged.
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        text.append(value.substr(plain, i - plain));
        plain = i + 1;
        text += '\\';
        switch (c) {
        case '"': text += '"'; break;
        case '\\': text += '\\'; break;
        case '\n': text += 'n'; break;
        case '\r': text += 'r'; break;
        case '\t': text += 't'; break;
        case '\b': text += 'b'; break;
        case '\f': text += 'f'; break;
        default:
            text += "u00";
            text += Hex[c >> 4];
            text += Hex[c & 0xF];
        }
    }
    text.append(value.substr(plain));
    text += '"';
}

void appendStrings(std::string& text, const std::vector<std::string>& values)
{
    text += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        appendString(text, values[i]);
    }
    text += ']';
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
        // The key is copied before the package is moved into the call, so the result does not
        // depend on when the map reads the key.
        const std::string name = package.name;
        packages.insert_or_assign(name, std::move(package));
    }
    // The search arrays point into packages, so they are rebuilt.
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

std::string PackageIndex::ToJsonText() const
{
    std::vector<const KeywordIndex::value_type*> keywords;
    keywords.reserve(keywordIndex.size());
    for (const auto& entry : keywordIndex)
        keywords.push_back(&entry);
    // unordered_map order is unspecified; sorting pointers to the entries gives the same text for
    // the same index.
    std::sort(keywords.begin(), keywords.end(), [](const auto* a, const auto* b) { return a->first < b->first; });

    std::string text = "{\"index\":{";
    for (const auto* entry : keywords) {
        if (entry != keywords.front())
            text += ',';
        appendString(text, entry->first);
        text += ':';
        appendStrings(text, entry->second);
    }
    text += "},\"windows\":{";
    for (const auto& [name, package] : packages) {
        if (&package != &packages.begin()->second)
            text += ',';
        appendString(text, name);
        text += ":{\"Authors\":";
        appendStrings(text, package.authors);
        text += ",\"Keywords\":";
        appendStrings(text, package.keywords);
        text += ",\"Name\":";
        appendString(text, package.name);
        text += ",\"Repo\":";
        appendString(text, package.repo);
        text += '}';
    }
    text += "}}";
    return text;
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
    // For keywords "ui" and "net" the text becomes "ui\0net\0" with starts {0, 3}; the closing
    // push below adds 7.
    for (const auto& [keyword, names] : keywordIndex) {
        keywordStarts.push_back(keywordText.size());
        keywordText += keyword;
        keywordText += '\0';
        std::vector<std::uint32_t>& listed = keywordPackages.emplace_back();
        listed.reserve(names.size());
        for (const std::string& name : names)
            listed.push_back(positions.at(name));
    }
    // This end entry means upper_bound finds an element for any match offset, never the end.
    keywordStarts.push_back(keywordText.size());
}

void PackageIndex::markMatches(std::string_view word, std::vector<char>& found) const
{
    const std::string_view text(keywordText);
    std::size_t at = text.find(word);
    while (at != std::string_view::npos) {
        // The keyword the match lies in; one match per keyword is enough.
        const auto next = std::upper_bound(keywordStarts.begin(), keywordStarts.end(), at);
        // With starts {0, 3, 7}, a match of "et" at 4 gives upper_bound at 7, index 2, so keyword
        // 1, "net".
        const std::size_t keyword = static_cast<std::size_t>(next - keywordStarts.begin()) - 1;
        for (const std::uint32_t position : keywordPackages[keyword])
            found[position] = 1;
        // Resuming at the next keyword's start marks each keyword at most once per word.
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
