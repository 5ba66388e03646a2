#pragma once

#include "packages/Package.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Corvantis::Packages {

// The packages indexed in one refresh of the package database, by name, with the
// keyword index the search runs over. Not synchronised: its owner guards it.
class PackageIndex {
public:
    // Keyword -> the names of the packages listing it, one entry per (package,
    // keyword) pair in the order they were added; a name may repeat.
    using KeywordIndex = std::unordered_map<std::string, std::vector<std::string>>;

    void Clear();

    // Adds the packages found in one repository, in the order found. A package
    // whose name is already indexed replaces the earlier one (the later wins);
    // the keywords of both stay listed.
    void Merge(std::vector<Package> found);

    // By name, in name order.
    const std::map<std::string, Package>& Packages() const { return packages; }
    const KeywordIndex& Keywords() const { return keywordIndex; }
    bool Empty() const { return packages.empty(); }

    // Copies of every package, in name order, all unmarked.
    std::vector<Package> List() const;

    // The "index.json" document as compact JSON text, keys in sorted order:
    // "index" (the keyword index) and "windows" (every package by name, as its
    // to_json writes it). Written directly rather than through a JSON value,
    // which takes longer than reading all the descriptions. Texts are written
    // as they are: those of a parsed description are valid UTF-8.
    std::string ToJsonText() const;

    // The packages, in name order, having a keyword that contains one of the
    // query's words (split at white space; compared byte for byte, so case
    // counts). An empty query (or only spaces) finds every package. Pointers
    // stay valid until the index next changes.
    std::vector<const Package*> Search(std::string_view query) const;

private:
    // Rebuilds what the search walks, after a change.
    void rebuildSearch();
    // Marks, in found, the packages of every keyword that contains word.
    void markMatches(std::string_view word, std::vector<char>& found) const;

    std::map<std::string, Package> packages;
    KeywordIndex keywordIndex;

    // What the search walks: every package in name order; every keyword once,
    // one after another in one text (each followed by a zero byte) so that a
    // word is looked for in all of them in one pass; where each keyword starts
    // in that text; and for each keyword the positions of its packages.
    std::vector<const Package*> ordered;
    std::string keywordText;
    std::vector<std::size_t> keywordStarts;
    std::vector<std::vector<std::uint32_t>> keywordPackages;
};

} // namespace Corvantis::Packages
