/*
 * Registers the bundle's member functions with a symbol table, walking a list built from
 * vecops_names.def and stopping at the first refusal.
 */
#include "ormeca/rtl/vecops.hpp"

namespace ormeca::rtl::vecops {

template <typename T>
bool vecops_bundle<T>::register_functions(symbol_table<T>& table)
{
    struct entry {
        const char* name;
        igeneric_function<T>* function;
    };
    // Text and member are separate macro arguments, so a registered name may differ from its
    // member's name.
    const entry entries[] = {
#define ORMECA_VECOP_NAME(text, member) {text, &member##_function},
#include "ormeca/rtl/vecops_names.def"
#undef ORMECA_VECOP_NAME
    };
    for (const entry& e : entries)
        if (!table.register_generic_function(e.name, e.function))
            return false;
    return true;
}

template struct vecops_bundle<details::numeric::real>;

} // namespace ormeca::rtl::vecops
