/*
 * Collects the names a compile meets and exports them as tidy lists. The note methods append to a
 * list when its collect flag is set, repeats included, and the export methods append a normalised
 * copy to the caller's list. The flags have to be set before the compile, because names met
 * earlier are not recovered.
 */
#include "ormeca/parser/symbol_usage.hpp"

#include <algorithm>

namespace ormeca {

// The collect flags are settings and survive the clearing.
void symbol_usage_collector::clear_symbol_usage()
{
    symbols.clear();
    assignments.clear();
    return_signatures.clear();
}

void symbol_usage_collector::note_symbol(const std::string& name, int kind)
{
    switch (kind) {
    case uk_variable:
    case uk_vector:
    case uk_string:
    case uk_local_variable:
    case uk_local_vector:
    case uk_local_string:
        if (collect_variables)
            symbols.emplace_back(name, kind);
        break;
    case uk_function:
        if (collect_functions)
            symbols.emplace_back(name, kind);
        break;
    // uk_vector_element ends here and is not recorded.
    default:
        break;
    }
}

void symbol_usage_collector::note_assignment_target(const std::string& name, int kind)
{
    if (collect_assignments && (kind == uk_variable || kind == uk_vector || kind == uk_string))
        assignments.emplace_back(name, kind);
}

namespace {

// The collector's own list stays as met; the caller gets a normalised copy.
std::size_t export_list(const symbol_usage_collector::entry_list& list, symbol_usage_collector::entry_list& out)
{
    if (list.empty())
        return 0;
    // Lower-casing has to come before the sort, and the sort before unique, which removes adjacent
    // repeats. Entries B, a, b of one kind become a, b; the same name under two kinds stays as two
    // entries.
    symbol_usage_collector::entry_list sorted = list;
    for (auto& e : sorted)
        for (char& c : e.first)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
    // std::string compares bytes as unsigned char, a prefix first.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    out.insert(out.end(), sorted.begin(), sorted.end());
    return out.size();
}

} // namespace

std::size_t symbol_usage_collector::export_symbols(entry_list& out) const
{
    if (!collect_variables && !collect_functions)
        return 0;
    return export_list(symbols, out);
}

std::size_t symbol_usage_collector::export_assignments(entry_list& out) const
{
    if (!collect_assignments)
        return 0;
    return export_list(assignments, out);
}

} // namespace ormeca
