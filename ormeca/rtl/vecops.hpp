#pragma once

#include <cstddef>

#include "ormeca/rtl/package_function.hpp"
#include "ormeca/symbols/symbol_table.hpp"

// The vector algorithms: truth tests and counting, copying, rotation,
// shifting, reversal, sorting and selection, filling, plain and compensated
// sums and dot products, the axpy updates, lagged differences and
// thresholds. Each works in place on the storage of its vector arguments,
// checks everything before its first write, and reports a failure by its
// result alone (0 or NaN), leaving every vector as it was.
namespace ormeca::rtl::vecops {

// One class per algorithm; its work is NAME_call, over arguments that fit
// the prototype named (any others give NaN).
#define ORMECA_VECOP(name, sequence, written)                                                   \
    template <typename T>                                                                       \
    T name##_call(std::size_t prototype, parameter_list& arguments);                            \
    template <typename T>                                                                       \
    class name final : public package_function<T> {                                             \
    public:                                                                                     \
        name() : package_function<T>(sequence, grk_scalar, written) {}                          \
        T operator()(const std::size_t& prototype, parameter_list& arguments) override          \
        {                                                                                       \
            if (!this->accepts(prototype, arguments))                                           \
                return details::numeric::quiet_nan();                                           \
            return name##_call<T>(prototype, arguments);                                        \
        }                                                                                       \
    };
#include "ormeca/rtl/vecops.def"
#undef ORMECA_VECOP

// The vector-algorithm package of a program; it must outlive every table and
// expression that can reach its functions.
template <typename T>
struct vecops_bundle {
    // Registers the 30 names in order; false at the first name the table
    // refuses, the names before it staying registered.
    bool register_functions(symbol_table<T>& table);

#define ORMECA_VECOP(name, sequence, written) name<T> name##_function;
#include "ormeca/rtl/vecops.def"
#undef ORMECA_VECOP
};

extern template struct vecops_bundle<details::numeric::real>;

} // namespace ormeca::rtl::vecops
