/*
 * Evaluates polynomials by Horner's rule over an array of argument pointers, and registers the
 * fixed-arity functions that use it. Each polynomial's call operator packs its arguments, point
 * first, and passes them to horner_evaluate.
 */
#include "ormeca/rtl/polynomials.hpp"

namespace ormeca {

using details::numeric::real;

real horner_evaluate(const real* const* arguments, std::size_t count)
{
    const real& x = *arguments[0];
    // Needs a count of at least 3, which degree 1 just meets. For x = 2 and coefficients 3, 4, 5:
    // 3·2 + 4 = 10, then 10·2 + 5 = 25.
    real r = details::numeric::at_larger_precision<mpfr_mul>(*arguments[1], x);
    r = details::numeric::at_larger_precision<mpfr_add>(r, *arguments[2]);
    for (std::size_t k = 3; k < count; ++k) {
        r = details::numeric::at_larger_precision<mpfr_mul>(r, x);
        r = details::numeric::at_larger_precision<mpfr_add>(r, *arguments[k]);
    }
    return r;
}

template <typename T>
std::size_t polynomial_set<T>::register_functions(symbol_table<T>& table)
{
    ifunction<T>* const degrees[] = {&degree1, &degree2, &degree3, &degree4,  &degree5,  &degree6,
                                     &degree7, &degree8, &degree9, &degree10, &degree11, &degree12};
    std::size_t registered = 0;
    char name[] = "poly00";
    for (std::size_t n = 1; n <= 12; ++n) {
        // Two digits replace the last two characters: n = 7 gives poly07, n = 12 gives poly12.
        name[4] = static_cast<char>('0' + n / 10);
        name[5] = static_cast<char>('0' + n % 10);
        registered += table.register_function(name, degrees[n - 1]) ? 1 : 0;
    }
    return registered;
}

template struct polynomial_set<real>;

} // namespace ormeca
