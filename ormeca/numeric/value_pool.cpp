/*
 * Turns on pooled GMP blocks on request, where the pool is available, and reports whether they are
 * in use.
 */
#include "ormeca/numeric/value_pool.hpp"

#include "ormeca/numeric/allocation_hooks.hpp"

namespace ormeca {

void use_value_pool()
{
    if (details::numeric::value_pool_available)
        details::numeric::pool_gmp_blocks();
}

} // namespace ormeca

namespace ormeca::details::numeric {

bool value_pool_in_use() { return gmp_blocks_pooled(); }

} // namespace ormeca::details::numeric
