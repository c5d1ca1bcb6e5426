#include "ormeca/numeric/constants.hpp"

#include <map>

namespace ormeca::details::numeric {

namespace {

using constant_cache = std::map<mpfr_prec_t, real>;

// The map keeps its values in place, so a returned reference stays valid.
template <void (*Compute)(real&)>
const real& cached(constant_cache& cache, mpfr_prec_t precision)
{
    const auto found = cache.find(precision);
    if (found != cache.end())
        return found->second;
    real value = result_at(precision);
    Compute(value);
    return cache.emplace(precision, std::move(value)).first->second;
}

void compute_pi(real& r) { mpfr_const_pi(r.mpfr_ptr(), rounding()); }

void compute_e(real& r) { mpfr_exp(r.mpfr_ptr(), real(1, 2).mpfr_srcptr(), rounding()); }

} // namespace

const real& pi_at(mpfr_prec_t precision)
{
    static constant_cache cache;
    return cached<compute_pi>(cache, precision);
}

const real& e_at(mpfr_prec_t precision)
{
    static constant_cache cache;
    return cached<compute_e>(cache, precision);
}

} // namespace ormeca::details::numeric
