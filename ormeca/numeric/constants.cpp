#include "ormeca/numeric/constants.hpp"

#include <list>
#include <utility>

namespace ormeca::details::numeric {

namespace {

// Most recent first; a list keeps its values in place, so a returned
// reference stays valid while its entry is kept. One per thread: no lock,
// and each thread's values are made at the precisions it asks for.
using constant_cache = std::list<std::pair<mpfr_prec_t, real>>;

namespace per_thread {

constant_cache& pi_cache()
{
    thread_local constant_cache cache;
    return cache;
}

constant_cache& e_cache()
{
    thread_local constant_cache cache;
    return cache;
}

std::size_t& computed()
{
    thread_local std::size_t count = 0;
    return count;
}

} // namespace per_thread

template <void (*Compute)(real&)>
const real& cached(constant_cache& cache, mpfr_prec_t precision)
{
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->first == precision) {
            cache.splice(cache.begin(), cache, it);
            return cache.front().second;
        }
    }
    real value = result_at(precision);
    Compute(value);
    ++per_thread::computed();
    cache.emplace_front(precision, std::move(value));
    if (cache.size() > kept_constant_precisions)
        cache.pop_back();
    return cache.front().second;
}

void compute_pi(real& r) { mpfr_const_pi(r.mpfr_ptr(), rounding()); }

void compute_e(real& r) { mpfr_exp(r.mpfr_ptr(), real(1, 2).mpfr_srcptr(), rounding()); }

} // namespace

const real& pi_at(mpfr_prec_t precision) { return cached<compute_pi>(per_thread::pi_cache(), precision); }

const real& e_at(mpfr_prec_t precision) { return cached<compute_e>(per_thread::e_cache(), precision); }

std::size_t constants_computed() { return per_thread::computed(); }

std::size_t constants_kept() { return per_thread::pi_cache().size() + per_thread::e_cache().size(); }

} // namespace ormeca::details::numeric
