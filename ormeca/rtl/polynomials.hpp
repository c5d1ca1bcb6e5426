#pragma once

#include <cstddef>
#include <utility>

#include "ormeca/symbols/function_interfaces.hpp"
#include "ormeca/symbols/symbol_table.hpp"

// Polynomials of degree 1 to 12 as fixed-arity functions: polyNN(x, cN, ...,
// c1, c0) = cN·x^N + ... + c1·x + c0. They have no side effects, so a call
// over constants folds when it compiles.
namespace ormeca {

// Horner's rule over the point and the coefficients, highest power first:
// N products and N sums, each at the larger precision of its operands.
details::numeric::real horner_evaluate(const details::numeric::real* const* arguments, std::size_t count);

namespace details {

template <typename T, std::size_t>
using argument_of = const T&;

// The one call of Sizeof...(I) arguments, overriding the interface's.
template <typename T, typename Indexes>
class horner_call;

template <typename T, std::size_t... I>
class horner_call<T, std::index_sequence<I...>> : public ifunction<T> {
public:
    horner_call() : ifunction<T>(sizeof...(I)) { this->side_effects = false; }
    T operator()(argument_of<T, I>... arguments) override
    {
        const T* const list[] = {&arguments...};
        return horner_evaluate(list, sizeof...(I));
    }
};

} // namespace details

template <typename T, std::size_t N>
class polynomial final : public details::horner_call<T, std::make_index_sequence<N + 2>> {
    static_assert(N >= 1 && N <= 12, "degrees 1 to 12");
};

// The twelve polynomials of a program, registered as "poly01" to "poly12".
template <typename T>
struct polynomial_set {
    // Tries every name on its own; the number registered.
    std::size_t register_functions(symbol_table<T>& table);

    polynomial<T, 1> degree1;
    polynomial<T, 2> degree2;
    polynomial<T, 3> degree3;
    polynomial<T, 4> degree4;
    polynomial<T, 5> degree5;
    polynomial<T, 6> degree6;
    polynomial<T, 7> degree7;
    polynomial<T, 8> degree8;
    polynomial<T, 9> degree9;
    polynomial<T, 10> degree10;
    polynomial<T, 11> degree11;
    polynomial<T, 12> degree12;
};

extern template struct polynomial_set<details::numeric::real>;

} // namespace ormeca
