#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ormeca {

enum usage_kind : int {
    uk_variable = 1,
    uk_vector = 2,
    uk_vector_element = 3,
    uk_string = 4,
    uk_function = 5,
    uk_local_variable = 6,
    uk_local_vector = 7,
    uk_local_string = 8,
};

// The symbols and assignment targets a compile met, when asked to collect them.
class symbol_usage_collector {
public:
    using entry = std::pair<std::string, int>;
    using entry_list = std::vector<entry>;

    void clear_symbol_usage();
    void note_symbol(const std::string& name, int kind);
    void note_assignment_target(const std::string& name, int kind);
    void note_return_signature(std::string signature) { return_signatures.push_back(std::move(signature)); }

    // Append the list lower-cased, sorted and without repeats, leaving the
    // collector's own in the order met; the result is the size of the
    // caller's list, or 0 when nothing was collected.
    std::size_t export_symbols(entry_list& out) const;
    std::size_t export_assignments(entry_list& out) const;

    bool collect_variables = false;
    bool collect_functions = false;
    bool collect_assignments = false;
    entry_list symbols;
    entry_list assignments;
    std::vector<std::string> return_signatures;
};

} // namespace ormeca
