#pragma once

#include <string>
#include <vector>

#include "ormeca/symbols/symbol_table.hpp"

namespace ormeca {

// Compiles user functions into its own symbol table. This minimal form keeps
// the tables it is given and refuses every function.
template <typename T>
class function_compositor {
public:
    // One user function as the caller describes it.
    struct function {
        std::string name;
        std::string body;
        std::vector<std::string> parameters;
    };

    explicit function_compositor(const symbol_table<T>& table);
    function_compositor(const function_compositor&) = delete;
    function_compositor& operator=(const function_compositor&) = delete;

    // The referenced handle must outlive the compositor.
    void add_auxiliary_symbol_table(symbol_table<T>& table);
    const std::vector<symbol_table<T>*>& auxiliary_symbol_tables() const { return auxiliary_tables_; }

    bool add(const function& f, bool allow_replacement);

    const symbol_table<T>& table() const { return table_; }

private:
    symbol_table<T> table_;
    std::vector<symbol_table<T>*> auxiliary_tables_;
};

} // namespace ormeca
