#pragma once

// Style files written by builds on the newer GUI library version keep its colour
// table of 62 entries, whose order differs from this version's (colours added,
// tabs reordered and renamed). This maps an index of that table, through the
// colour's name, onto this version's table.
class StyleColorMap {
public:
    // Entries in the newer table; a file whose "Color" lines run to its last index
    // was written with it.
    static constexpr int NewerCount = 62;

    // This version's index of the colour at the newer table's index; -1 for a
    // colour this version lacks or an index outside the table.
    static int FromNewer(int newerIndex);
};
