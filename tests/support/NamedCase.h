#pragma once

#include <concepts>
#include <ostream>

// A row of a table of test cases that the test list names by `name` instead of
// its bytes: derive the row's struct from it and give the name first.
//     struct MoveCase : NamedCase { float zoom; };
//     testing::Values(MoveCase{"AtZoomOne", 1.0f})
struct NamedCase {
    const char* name;
};

template <std::derived_from<NamedCase> Case>
void PrintTo(const Case& row, std::ostream* os)
{
    *os << row.name;
}
