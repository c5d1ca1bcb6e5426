#include "ormeca/numeric/value_pool.hpp"

#include "ormeca/numeric/allocation_hooks.hpp"

namespace ormeca::details::numeric {

void use_value_pool()
{
    if (value_pool_available)
        enable_allocation_policy(allocation_policy::value_pool);
}

bool value_pool_in_use() { return allocation_policy_enabled(allocation_policy::value_pool); }

} // namespace ormeca::details::numeric
