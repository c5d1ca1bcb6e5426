#include <cstddef>
#include <vector>

#include <gmp.h>

#include <gtest/gtest.h>

#include "ormeca/numeric/allocation_hooks.hpp"
#include "ormeca/numeric/memory_reserve_state.hpp"
#include "ormeca/numeric/real.hpp"
#include "ormeca/numeric/value_pool.hpp"

namespace ormeca::details::numeric {
namespace {

// Values made before the pool is installed are freed through it, and
// recycled blocks serve later values of the same precision only.
TEST(ValuePool, ValuesMadeBeforeAndAfterInstallingItStayIntact)
{
    std::vector<real> before;
    for (int p : {53, 64, 100, 1024, 4096, 30000})
        before.emplace_back(real(1, p) / real(3, p));
    use_value_pool();
    use_value_pool();

    for (int round = 0; round < 3; ++round) {
        std::vector<real> after;
        for (int p : {53, 64, 100, 1024, 4096, 30000, 2, 8})
            after.emplace_back(real(2, p) / real(3, p));
        before.pop_back();
        for (std::size_t i = 0; i < after.size(); ++i) {
            const mpfr_prec_t p = after[i].getPrecision();
            EXPECT_EQ(after[i], real(2, p) / real(3, p));
        }
    }
    for (const real& v : before)
        EXPECT_EQ(v, real(1, v.getPrecision()) / real(3, v.getPrecision()));
    real grown(1, 53);
    grown.setPrecision(5000);
    grown += real(1) / real(7);
    EXPECT_EQ(grown.getPrecision(), 5000);
}

// Under AddressSanitizer every limb must stay a block the sanitizer tracks.
TEST(ValuePool, ReplacesGmpsAllocatorOnlyWhereAvailable)
{
    using allocate_fn = void* (*)(std::size_t);
    mp_set_memory_functions(nullptr, nullptr, nullptr);
    allocate_fn gmp_default = nullptr;
    mp_get_memory_functions(&gmp_default, nullptr, nullptr);
    use_value_pool();
    allocate_fn installed = nullptr;
    mp_get_memory_functions(&installed, nullptr, nullptr);
    EXPECT_EQ(installed != gmp_default, value_pool_available);
}

// The pool and the reserve are policies of one set of allocation functions:
// turning one on never turns the other off.
TEST(AllocationHooks, BothPoliciesApplyWhicheverComesFirst)
{
    use_memory_reserve();
    use_value_pool();
    EXPECT_TRUE(refused_gmp_requests_handled());
    EXPECT_EQ(value_pool_in_use(), value_pool_available);
    use_memory_reserve();
    EXPECT_EQ(value_pool_in_use(), value_pool_available);
    EXPECT_EQ(memory_reserve_state(), reserve_state::held);
}

} // namespace
} // namespace ormeca::details::numeric
