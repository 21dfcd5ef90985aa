#pragma once
// Czech alphabetical order of code page 1250 texts, case ignored: "ch" after "h", "č" after "c",
// "á" beside "a" (an accent decides only between texts that are otherwise equal). Every sort of
// names uses it: record stores, sorted list boxes and CString::CollateNoCase.
//
// Safe on any thread: the collator is opened once and then only read.

#include <cstddef>
#include <vector>

namespace plat {

// Compares two texts in Czech order ignoring case: < 0, 0, > 0.
int CollateNoCaseCp1250(const char* a, const char* b);

// The order that sorts the texts in Czech order ignoring case, stably (equal texts keep their
// order): result[k] is the position in texts of the k-th text. Each text's sort key is made once.
std::vector<size_t> CollationOrderCp1250(const std::vector<const char*>& texts);

} // namespace plat
